#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class RenderContext;

// What a tap handler receives: the point in the tapped object's own coordinates.
struct TapEvent {
    QPointF local;
};
using TapHandler = std::function<void(const TapEvent&)>;

// A node of the display tree. Every change that alters what is drawn is listed at the tree's
// root, so the stage repaints only what changed, and nothing in a frame where nothing did.
class DisplayObject {
public:
    enum class Kind { Group, Shape, Clip, Button, TextField };

    DisplayObject(Kind kind, QString name);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    DisplayObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }
    DisplayObject& addChild(std::unique_ptr<DisplayObject> child);
    // Moves this object, with its subtree, to the top of `holder`'s children (art that only
    // one screen shows at a time, and that each screen takes over when it is entered).
    void moveTo(DisplayObject& holder);

    // Depth-first, document order; "a/b" walks named steps. Unnamed groups are transparent.
    DisplayObject* find(const QString& path) const;
    // The chain of instance names from the tree's root, joined by '/'.
    QString path() const;

    QPointF position() const { return position_; }
    void setPosition(QPointF p);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double s);
    void setScaleY(double s);
    bool visible() const { return visible_; }
    // Drawn at all when its holder is: visible and not scaled to nothing.
    bool isDrawable() const { return visible_ && scaleX_ != 0.0 && scaleY_ != 0.0; }
    // Has art of its own to draw, not only its children's.
    bool hasOwnArt() const { return kind_ == Kind::Shape || kind_ == Kind::TextField; }
    void setVisible(bool v);
    std::optional<QColor> tint() const { return tint_; }
    void setTint(std::optional<QColor> color);

    // A passing look laid over the object's own art and kept inside it, to point at it for a
    // moment: soft diagonal bands of `colour` and a companion shade of it (deeper for a pale
    // colour, paler for a deep one, so they show on white and on dark art alike), slid `phase`
    // band widths along, at `opacity`. The art, its tint and its hit test stay as they are, and
    // art drawn above the object (outlines, numbers) stays above it.
    struct Sheen {
        QColor colour;
        double phase = 0.0;
        double opacity = 1.0;
        bool operator==(const Sheen&) const = default;
    };
    std::optional<Sheen> sheen() const { return extras_ ? extras_->sheen : std::nullopt; }
    void setSheen(std::optional<Sheen> sheen);
    // The object's coverage at `scale` device pixels to the unit, made when a sheen is first
    // drawn and kept while the art stays as it is (a later sheen starts from it); `origin` is
    // its top left in device pixels. `layer` is the sheen's picture of this frame, let go of
    // with the sheen.
    struct Coverage {
        QImage image;
        QPoint origin;
        double scale = 0.0;
        QImage layer;
        // The sheen the layer holds: a frame painted in bands draws it once for each band.
        std::optional<Sheen> layerSheen;
    };
    Coverage& coverage() const { return const_cast<DisplayObject*>(this)->extras().coverage; }

    // Own coordinates -> parent coordinates.
    QTransform localTransform() const;
    // Own coordinates -> coordinates of the tree's root.
    QTransform globalTransform() const;
    QPointF globalToLocal(QPointF global) const;
    // Visible and every ancestor visible.
    bool shownOnScreen() const;

    // Bounds of what is drawn, in own coordinates (current frames only).
    virtual QRectF contentBounds() const;
    // Displayed size in parent coordinates.
    double width() const { return contentBounds().width() * scaleX_; }
    double height() const { return contentBounds().height() * scaleY_; }

    bool isTappable() const {
        return visible_ && !name_.isEmpty() && (kind_ == Kind::Clip || kind_ == Kind::Button);
    }
    // Attaching a key that is already attached has no effect; handlers run in attach order.
    void addTapHandler(const QString& key, TapHandler handler);
    void removeTapHandler(const QString& key);
    bool hasTapHandler(const QString& key) const;
    int tapHandlerCount() const { return extras_ ? int(extras_->handlers.size()) : 0; }
    void tap(const TapEvent& event);

    // Runs each time the screen holding this object is entered (objects live on between
    // entries, so this is where "each time it appears" behaviour goes).
    void setEnterHook(std::function<void()> hook) { extras().enterHook = std::move(hook); }
    // The enter hooks of this subtree, in document order.
    void runEnterHooks() const;

    // Children drawn now, bottom first (a clip draws only its current frame).
    virtual std::vector<DisplayObject*> drawnChildren() const;
    virtual void draw(QPainter& painter, RenderContext& context) const;
    // Drops rasterised art of this subtree; it is made again when next drawn.
    virtual void releaseCaches();

    // While set, the subtree is drawn from one picture of itself, made when first drawn and
    // again when anything in it changes: an object that only grows and shrinks (a pop-in)
    // then costs one blit a frame, however many layers of art it holds.
    void setDrawnAsOne(bool on);
    bool drawnAsOne() const { return extras_ && extras_->drawnAsOne; }
    struct Picture {
        QImage image;
        QPoint origin;  // of the image's top left, in device pixels of own coordinates
        double scale = 0.0;
        std::optional<QColor> tint;
    };
    Picture& picture() const { return const_cast<DisplayObject*>(this)->extras().picture; }

    // Once set, the subtree's art is rasterised before it is needed, in every frame of its
    // clips, hidden or not, whenever the window has time to spare (see Stage::prepare): art that
    // a tap brings up (a choice's own face) then shows at once rather than after rasterising,
    // and a tap on it is tested on that raster.
    void setRasterisedAhead();
    bool rasterisedAhead() const { return extras_ && extras_->rasterisedAhead; }
    // Does one slice of the work of rasterising ahead in this subtree at the context's scale
    // (see RenderContext::prepareChild); false when nothing is left to do.
    virtual bool prepare(RenderContext& context) const;
    // An independent copy of this subtree as loaded: names, placement, frames, looks and art,
    // without tap handlers. Cheaper than loading the same layout again.
    virtual std::unique_ptr<DisplayObject> clone() const;

    // What changed since the last draw, kept by the root of a tree: the objects that changed,
    // or `everything` when too many did to be worth listing. Taking them starts a new list.
    struct Changes {
        std::vector<const DisplayObject*> objects;
        bool everything = false;
    };
    Changes takeChanges();
    const Changes& changes() const;
    // Where the object and its drawn children were, in output pixels, when last drawn.
    QRectF drawnArea() const { return drawnArea_; }
    void setDrawnArea(QRectF area) const { drawnArea_ = area; }

protected:
    // Something this object draws changed: where it stands, how large or whether it shows
    // (its placement), or anything else about it (its look: a frame, a text, a child).
    enum class Change { Placement, Look };
    void changed(Change change = Change::Look);
    // Lists this object among the changes kept at `root`.
    void listChange(DisplayObject& root);
    // Whether this object, in the place of `other`, draws just what `other` draws. Only plain
    // art and groups of it are compared; anything else counts as different.
    virtual bool drawsAs(const DisplayObject& other) const;
    // Same position, scale, visibility and tint, neither drawn as one picture nor under a sheen.
    bool placedAs(const DisplayObject& other) const;
    // Lists what differs between `before` and `after`, one shown in place of the other (the
    // frames of a clip): art they draw alike, in the same order, needs no repaint.
    static void listDifferences(DisplayObject& before, DisplayObject& after);
    // Position, scale, visibility and tint.
    void copyStateTo(DisplayObject& copy) const;

private:
    Kind kind_;
    QString name_;
    DisplayObject* parent_ = nullptr;
    std::vector<std::unique_ptr<DisplayObject>> children_;
    QPointF position_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool visible_ = true;
    // This object or one inside it is rasterised ahead: preparing passes by the rest.
    bool holdsArtAhead_ = false;
    std::optional<QColor> tint_;
    // What few objects have: tap handlers, an enter hook and, at a tree's root, the changes
    // listed since the last draw. Kept apart, so the many objects of plain art stay small.
    struct Extras {
        std::vector<std::pair<QString, TapHandler>> handlers;
        std::function<void()> enterHook;
        Changes changes;
        bool drawnAsOne = false;
        bool rasterisedAhead = false;
        Picture picture;
        std::optional<Sheen> sheen;
        Coverage coverage;
    };
    Extras& extras();
    void markHoldingArtAhead();
    std::unique_ptr<Extras> extras_;
    mutable QRectF drawnArea_;
};
