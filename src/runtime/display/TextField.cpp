/*
 * Measures and paints one line of text from a baseline anchor. Bounds and drawing both start from
 * textOrigin(), so they agree on where the text lies, and empty text has neither.
 */
#include "display/TextField.h"

#include <QFontMetricsF>
#include <QPainter>

#include "display/RenderContext.h"

TextField::TextField(QString name, QFont font, QColor color, Anchor anchor, QPointF baselineAnchor)
    : DisplayObject(Kind::TextField, std::move(name)),
      font_(std::move(font)),
      color_(color),
      anchor_(anchor),
      anchorPoint_(baselineAnchor) {}

void TextField::setText(const QString& text) {
    // Setting the text it already holds returns before changed() is called.
    if (text == text_) return;
    text_ = text;
    changed();
}

QPointF TextField::textOrigin() const {
    // With an advance of 80 and the anchor at x 200, the text starts at 200 for Start, 160 for
    // Middle and 120 for End.
    const double advance = QFontMetricsF(font_).horizontalAdvance(text_);
    switch (anchor_) {
        case Anchor::Middle:
            return anchorPoint_ - QPointF(advance / 2, 0);
        case Anchor::End:
            return anchorPoint_ - QPointF(advance, 0);
        case Anchor::Start:
            break;
    }
    return anchorPoint_;
}

QRectF TextField::contentBounds() const {
    if (text_.isEmpty()) return {};
    const QFontMetricsF metrics(font_);
    // The origin is on the baseline, so the box begins one ascent above it.
    return QRectF(textOrigin() + QPointF(0, -metrics.ascent()),
                  QSizeF(metrics.horizontalAdvance(text_), metrics.height()));
}

void TextField::draw(QPainter& painter, RenderContext& context) const {
    if (text_.isEmpty()) return;
    painter.setFont(font_);
    painter.setPen(context.tint().value_or(color_));
    painter.drawText(textOrigin(), text_);
}

std::unique_ptr<DisplayObject> TextField::clone() const {
    auto copy = std::make_unique<TextField>(name(), font_, color_, anchor_, anchorPoint_);
    copyStateTo(*copy);
    copy->setText(text_);
    return copy;
}
