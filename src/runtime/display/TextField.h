#pragma once

#include <QFont>

#include "display/DisplayObject.h"

// Text set and read by code, drawn in the style its layout gave it. The anchor point is the
// start, middle or end of the baseline, as in SVG.
class TextField : public DisplayObject {
public:
    enum class Anchor { Start, Middle, End };

    TextField(QString name, QFont font, QColor color, Anchor anchor, QPointF baselineAnchor);

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }
    QColor color() const { return color_; }
    Anchor anchor() const { return anchor_; }
    QPointF anchorPoint() const { return anchorPoint_; }
    void setText(const QString& text);

    QRectF contentBounds() const override;
    void draw(QPainter& painter, RenderContext& context) const override;
    std::unique_ptr<DisplayObject> clone() const override;

private:
    QPointF textOrigin() const;

    QString text_;
    QFont font_;
    QColor color_;
    Anchor anchor_;
    QPointF anchorPoint_;
};
