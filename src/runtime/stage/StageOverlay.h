#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;
struct KeyEvent;

// Something drawn over every screen of a stage, in design coordinates: an advert, say.
class StageOverlay {
public:
    virtual ~StageOverlay() = default;

    virtual void draw(QPainter& painter) const = 0;
    // Where draw paints as things stand; empty while it shows nothing.
    virtual QRectF bounds() const = 0;
    // While true, draw paints the whole screen opaque (a full-screen advert), and the screen
    // beneath is not drawn at all.
    virtual bool hidesScreen() const = 0;
    // While true, every press and release goes to the overlay instead of the screen.
    virtual bool capturesInput() const = 0;
    virtual void press(QPointF point) = 0;
    virtual void release(QPointF point) = 0;
    // Handled keys go no further.
    virtual bool keyDown(KeyEvent& event) = 0;
    // Frame tick at the clock's time; true while it still has something to wait for.
    virtual bool update(double now) = 0;
    // Changes whenever the overlay's look or bounds change.
    virtual quint64 revision() const = 0;
};
