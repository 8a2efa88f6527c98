#include "layout/LayoutTreeBuilder.h"

#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "display/Button.h"
#include "display/Shape.h"
#include "display/TextField.h"
#include "layout/LayoutError.h"
#include "layout/SvgRewriter.h"
#include "layout/SvgTransform.h"

namespace {

// How plain art between named objects becomes shapes.
enum class ArtRuns { ShapePerRun, PlacedArtApart };

bool hasNamedDescendant(const XmlElement& e) {
    for (const auto& c : e.children)
        if (c->hasAttribute(QStringLiteral("id")) || hasNamedDescendant(*c)) return true;
    return false;
}

// The document's canvas in its own units: its viewBox, or else its width and height.
std::optional<QRectF> canvasOf(const XmlElement& svg) {
    const QStringList box =
        svg.attribute(QStringLiteral("viewBox"))
            .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    bool ok[4] = {false, false, false, false};
    QRectF canvas;
    if (box.size() == 4) {
        canvas = QRectF(box[0].toDouble(&ok[0]), box[1].toDouble(&ok[1]), box[2].toDouble(&ok[2]),
                        box[3].toDouble(&ok[3]));
    } else {
        ok[0] = ok[1] = true;
        canvas = QRectF(0, 0, svg.attribute(QStringLiteral("width")).toDouble(&ok[2]),
                        svg.attribute(QStringLiteral("height")).toDouble(&ok[3]));
    }
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || !canvas.isValid()) return std::nullopt;
    return canvas;
}

bool isMarked(const XmlElement& e, const char* mark) {
    return e.attribute(QStringLiteral("class")).split(' ').contains(QLatin1String(mark));
}

class TreeBuilder {
public:
    TreeBuilder(const QString& file, const XmlElement& svg) : file_(file), art_(file, svg) {}

    std::unique_ptr<Clip> build(const XmlElement& svg) {
        auto root = std::make_unique<Clip>(QString());
        fillClip(svg, *root);
        // The canvas is the screen the tree is drawn on: art at the top level reaching past it
        // (a backdrop's ornaments over its edge) is never seen, and not rasterised.
        if (const auto canvas = canvasOf(svg))
            for (const auto& child : root->children())
                if (child->kind() == DisplayObject::Kind::Shape)
                    static_cast<Shape&>(*child).cutAt(*canvas);
        return root;
    }

private:
    [[noreturn]] void fail(const XmlElement& e, const QString& problem) const {
        throw LayoutError(file_, e, problem);
    }

    // A display object is placed by a move and a scale, so its transform may do no more.
    void placeTransform(const XmlElement& e, DisplayObject& object) const {
        const QString transform = e.attribute(QStringLiteral("transform"));
        const auto placement = parseSvgTransform(transform);
        if (!placement || placement->type() > QTransform::TxScale)
            fail(
                e,
                QStringLiteral("transform \"%1\" is not translate(x,y) [scale(s)]").arg(transform));
        object.setPosition({placement->dx(), placement->dy()});
        object.setScaleX(placement->m11());
        object.setScaleY(placement->m22());
        if (svgPresentation(e, QStringLiteral("visibility")) == QStringLiteral("hidden") ||
            svgPresentation(e, QStringLiteral("display")) == QStringLiteral("none"))
            object.setVisible(false);
        if (!svgPresentation(e, QStringLiteral("opacity")).isEmpty())
            fail(e, QStringLiteral("opacity on a named object or its group is not supported; "
                                   "put it on the art inside"));
    }

    void claimName(const XmlElement& e) {
        const QString id = e.attribute(QStringLiteral("id"));
        if (names_.contains(id)) fail(e, QStringLiteral("the id appears more than once"));
        names_.insert(id);
    }

    // Children of a clip: frames apart, the rest drawn on every frame. A frame written as the
    // one before it, to the letter, is that frame shown once more (an animation at a quarter
    // of the frame rate writes each pose four times); one holding named objects cannot be, as
    // their names would stand twice.
    void fillClip(const XmlElement& e, Clip& clip) {
        const XmlElement* previous = nullptr;
        fillChildren(e, clip, [&](const XmlElement& c) {
            if (!isMarked(c, "frame")) return false;
            if (c.hasAttribute(QStringLiteral("id")))
                fail(c, QStringLiteral("a frame must not be named"));
            if (previous && previous->source == c.source && !hasNamedDescendant(c))
                clip.repeatFrame(isMarked(c, "stop"));
            else
                clip.addFrame(makeGroup(c, ArtRuns::PlacedArtApart), isMarked(c, "stop"));
            previous = &c;
            return true;
        });
    }

    // Walks children in document order; runs of plain art become one Shape each, and with
    // PlacedArtApart, art placed by its own transform a Shape apart.
    template <class Structural>
    void fillChildren(const XmlElement& e, DisplayObject& parent, Structural structural,
                      ArtRuns runs = ArtRuns::ShapePerRun) {
        std::vector<const XmlElement*> art;
        auto flush = [&] {
            if (art.empty()) return;
            if (runs == ArtRuns::ShapePerRun) {
                parent.addChild(std::make_unique<Shape>(art_.document(art, e)));
            } else {
                for (SvgRewriter::Piece& piece : art_.placedArt(art, e))
                    parent.addChild(
                        std::make_unique<Shape>(std::move(piece.document), piece.placement));
            }
            art.clear();
        };
        for (const auto& child : e.children) {
            const XmlElement& c = *child;
            const QString& tag = c.tagName;
            if (tag == QStringLiteral("defs") || tag == QStringLiteral("title") ||
                tag == QStringLiteral("desc") || tag == QStringLiteral("metadata"))
                continue;
            const bool named = c.hasAttribute(QStringLiteral("id"));
            if (!named && !isMarked(c, "frame") && !isMarked(c, "up") && !isMarked(c, "down") &&
                !hasNamedDescendant(c)) {
                art.push_back(&c);
                continue;
            }
            flush();
            if (structural(c)) continue;
            if (isMarked(c, "frame") || isMarked(c, "up") || isMarked(c, "down"))
                fail(c, QStringLiteral(
                            "class \"%1\" only belongs directly inside a named clip or button")
                            .arg(c.attribute(QStringLiteral("class"))));
            parent.addChild(named ? makeNamed(c) : makeGroup(c));
        }
        flush();
    }

    // A frame of an animation holds mostly what moves: its placed art goes apart (see
    // SvgRewriter::placedArt), so each frame rasterises only what is new in it.
    std::unique_ptr<DisplayObject> makeGroup(const XmlElement& e,
                                             ArtRuns runs = ArtRuns::ShapePerRun) {
        if (e.tagName != QStringLiteral("g"))
            fail(e, QStringLiteral("only a <g> can hold named objects, frames or looks"));
        auto group = std::make_unique<DisplayObject>(DisplayObject::Kind::Group, QString());
        placeTransform(e, *group);
        fillChildren(
            e, *group, [](const XmlElement&) { return false; }, runs);
        return group;
    }

    std::unique_ptr<DisplayObject> makeNamed(const XmlElement& e) {
        claimName(e);
        const QString id = e.attribute(QStringLiteral("id"));
        if (e.tagName == QStringLiteral("text")) return makeText(e);
        if (e.tagName != QStringLiteral("g")) {
            // A single named element, such as a region's path: a clip holding that art, which
            // is the element without its name and placement.
            auto clip = std::make_unique<Clip>(id);
            placeTransform(e, *clip);
            clip->addChild(std::make_unique<Shape>(
                art_.documentWithout(e, {QStringLiteral("id"), QStringLiteral("transform")})));
            return clip;
        }
        bool hasUp = false, hasDown = false;
        for (const auto& c : e.children) {
            hasUp = hasUp || isMarked(*c, "up");
            hasDown = hasDown || isMarked(*c, "down");
        }
        if (hasUp != hasDown)
            fail(e, QStringLiteral("a button needs both an \"up\" and a \"down\" look"));
        if (hasUp) {
            auto button = std::make_unique<Button>(id);
            placeTransform(e, *button);
            DisplayObject *up = nullptr, *down = nullptr;
            fillChildren(e, *button, [&](const XmlElement& c) {
                if (!isMarked(c, "up") && !isMarked(c, "down")) return false;
                DisplayObject& look = button->addChild(makeGroup(c));
                (isMarked(c, "up") ? up : down) = &look;
                return true;
            });
            button->setLooks(up, down);
            return button;
        }
        auto clip = std::make_unique<Clip>(id);
        placeTransform(e, *clip);
        fillClip(e, *clip);
        return clip;
    }

    std::unique_ptr<DisplayObject> makeText(const XmlElement& e) {
        if (!e.children.empty())
            fail(e, QStringLiteral("a text field holds plain text only, no <tspan>"));
        QFont font(svgPresentation(e, QStringLiteral("font-family")).remove('\'').remove('"'));
        bool sizeOk = false;
        const double size = svgPresentation(e, QStringLiteral("font-size"))
                                .remove(QStringLiteral("px"))
                                .toDouble(&sizeOk);
        if (!sizeOk || size <= 0)
            fail(e, QStringLiteral("a text field needs a font-size in pixels"));
        // Far beyond any text a 1280x720 screen shows, so only a typo asks for more; and a
        // pixel size must fit an int.
        constexpr double kLargestFontSize = 4096;
        if (size > kLargestFontSize)
            fail(e, QStringLiteral("font-size %1 is larger than %2 pixels")
                        .arg(size)
                        .arg(kLargestFontSize));
        font.setPixelSize(qRound(size));
        const QString weight = svgPresentation(e, QStringLiteral("font-weight"));
        font.setBold(weight == QStringLiteral("bold") || weight.toInt() >= 600);
        const QString fill = svgPresentation(e, QStringLiteral("fill"));
        const QColor color(fill.isEmpty() ? QStringLiteral("black") : fill);
        if (!color.isValid()) fail(e, QStringLiteral("fill \"%1\" is not a colour").arg(fill));
        const QString anchorText = svgPresentation(e, QStringLiteral("text-anchor"));
        const auto anchor = anchorText == QStringLiteral("middle") ? TextField::Anchor::Middle
                            : anchorText == QStringLiteral("end")  ? TextField::Anchor::End
                                                                   : TextField::Anchor::Start;
        const QPointF at(e.attribute(QStringLiteral("x"), QStringLiteral("0")).toDouble(),
                         e.attribute(QStringLiteral("y"), QStringLiteral("0")).toDouble());
        auto field =
            std::make_unique<TextField>(e.attribute(QStringLiteral("id")), font, color, anchor, at);
        placeTransform(e, *field);
        field->setText(e.text);
        return field;
    }

    QString file_;
    SvgRewriter art_;
    QSet<QString> names_;
};

}  // namespace

std::unique_ptr<Clip> buildLayoutTree(const QString& file, const XmlElement& svg) {
    return TreeBuilder(file, svg).build(svg);
}
