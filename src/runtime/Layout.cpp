#include "Layout.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "Shape.h"

LayoutError::LayoutError(const QString& file, const QString& element, const QString& problem)
    : std::runtime_error(QStringLiteral("%1: %2: %3").arg(file, element, problem).toStdString()) {}

namespace {

const QStringList kInherited = {"fill",
                                "fill-opacity",
                                "fill-rule",
                                "stroke",
                                "stroke-width",
                                "stroke-opacity",
                                "stroke-linecap",
                                "stroke-linejoin",
                                "stroke-miterlimit",
                                "stroke-dasharray",
                                "font-family",
                                "font-size",
                                "font-weight",
                                "font-style",
                                "text-anchor"};

QString kindName(DisplayObject::Kind kind) {
    switch (kind) {
        case DisplayObject::Kind::Clip:
            return QStringLiteral("clip");
        case DisplayObject::Kind::Button:
            return QStringLiteral("button");
        case DisplayObject::Kind::TextField:
            return QStringLiteral("text field");
        case DisplayObject::Kind::Shape:
            return QStringLiteral("shape");
        case DisplayObject::Kind::Group:
            return QStringLiteral("group");
    }
    return {};
}

// Presentation of an element: its attributes, with its style="" declarations on top.
QString presentation(const QDomElement& e, const QString& property) {
    const QString style = e.attribute(QStringLiteral("style"));
    for (const QString& declaration : style.split(';', Qt::SkipEmptyParts)) {
        const int colon = declaration.indexOf(':');
        if (colon > 0 && declaration.left(colon).trimmed() == property)
            return declaration.mid(colon + 1).trimmed();
    }
    return e.attribute(property);
}

bool hasNamedDescendant(const QDomElement& e) {
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.hasAttribute(QStringLiteral("id")) || hasNamedDescendant(c)) return true;
    return false;
}

class Loader {
public:
    explicit Loader(QString file) : file_(std::move(file)) {}

    std::unique_ptr<Clip> build(const QDomElement& svg) {
        for (QDomElement c = svg.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (c.tagName() != QStringLiteral("defs")) continue;
            QTextStream out(&defs_);
            c.save(out, 0);
        }
        auto root = std::make_unique<Clip>(QString());
        fillClip(svg, *root);
        return root;
    }

private:
    [[noreturn]] void fail(const QDomElement& e, const QString& problem) const {
        const QString id = e.attribute(QStringLiteral("id"));
        const QString where =
            id.isEmpty() ? QStringLiteral("<%1> on line %2").arg(e.tagName()).arg(e.lineNumber())
                         : QStringLiteral("id \"%1\"").arg(id);
        throw LayoutError(file_, where, problem);
    }

    static bool isMarked(const QDomElement& e, const char* mark) {
        return e.attribute(QStringLiteral("class")).split(' ').contains(QLatin1String(mark));
    }

    void placeTransform(const QDomElement& e, DisplayObject& object) const {
        static const QRegularExpression form(
            QStringLiteral(R"(^\s*(?:translate\(\s*([-+\d.eE]+)(?:[\s,]+([-+\d.eE]+))?\s*\))?)"
                           R"(\s*(?:scale\(\s*([-+\d.eE]+)(?:[\s,]+([-+\d.eE]+))?\s*\))?\s*$)"));
        const QString transform = e.attribute(QStringLiteral("transform"));
        const auto match = form.match(transform);
        if (!match.hasMatch())
            fail(
                e,
                QStringLiteral("transform \"%1\" is not translate(x,y) [scale(s)]").arg(transform));
        auto number = [&](int group, double fallback) {
            return match.captured(group).isEmpty() ? fallback : match.captured(group).toDouble();
        };
        object.setPosition({number(1, 0), number(2, 0)});
        object.setScaleX(number(3, 1));
        object.setScaleY(number(4, number(3, 1)));
        if (presentation(e, QStringLiteral("visibility")) == QStringLiteral("hidden") ||
            presentation(e, QStringLiteral("display")) == QStringLiteral("none"))
            object.setVisible(false);
        if (!presentation(e, QStringLiteral("opacity")).isEmpty())
            fail(e, QStringLiteral("opacity on a named object or its group is not supported; "
                                   "put it on the art inside"));
    }

    void claimName(const QDomElement& e) {
        const QString id = e.attribute(QStringLiteral("id"));
        if (names_.contains(id)) fail(e, QStringLiteral("the id appears more than once"));
        names_.insert(id);
    }

    // Children of a clip: frames apart, the rest drawn on every frame.
    void fillClip(const QDomElement& e, Clip& clip) {
        fillChildren(e, clip, [&](const QDomElement& c) {
            if (!isMarked(c, "frame")) return false;
            if (c.hasAttribute(QStringLiteral("id")))
                fail(c, QStringLiteral("a frame must not be named"));
            clip.addFrame(makeGroup(c), isMarked(c, "stop"));
            return true;
        });
    }

    // Walks children in document order; runs of plain art become one Shape each.
    template <class Structural>
    void fillChildren(const QDomElement& e, DisplayObject& parent, Structural structural) {
        QList<QDomElement> art;
        auto flush = [&] {
            if (art.isEmpty()) return;
            parent.addChild(makeShape(art, e));
            art.clear();
        };
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString tag = c.tagName();
            if (tag == QStringLiteral("defs") || tag == QStringLiteral("title") ||
                tag == QStringLiteral("desc") || tag == QStringLiteral("metadata"))
                continue;
            const bool named = c.hasAttribute(QStringLiteral("id"));
            if (!named && !isMarked(c, "frame") && !isMarked(c, "up") && !isMarked(c, "down") &&
                !hasNamedDescendant(c)) {
                art.append(c);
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

    std::unique_ptr<DisplayObject> makeGroup(const QDomElement& e) {
        if (e.tagName() != QStringLiteral("g"))
            fail(e, QStringLiteral("only a <g> can hold named objects, frames or looks"));
        auto group = std::make_unique<DisplayObject>(DisplayObject::Kind::Group, QString());
        placeTransform(e, *group);
        fillChildren(e, *group, [](const QDomElement&) { return false; });
        return group;
    }

    std::unique_ptr<DisplayObject> makeNamed(const QDomElement& e) {
        claimName(e);
        const QString id = e.attribute(QStringLiteral("id"));
        if (e.tagName() == QStringLiteral("text")) return makeText(e);
        if (e.tagName() != QStringLiteral("g")) {
            // A single named element, such as a region's path: a clip holding that art.
            auto clip = std::make_unique<Clip>(id);
            placeTransform(e, *clip);
            QDomElement art = e.cloneNode(true).toElement();
            art.removeAttribute(QStringLiteral("id"));
            art.removeAttribute(QStringLiteral("transform"));
            clip->addChild(makeShape({art}, e));
            return clip;
        }
        bool hasUp = false, hasDown = false;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            hasUp = hasUp || isMarked(c, "up");
            hasDown = hasDown || isMarked(c, "down");
        }
        if (hasUp != hasDown)
            fail(e, QStringLiteral("a button needs both an \"up\" and a \"down\" look"));
        if (hasUp) {
            auto button = std::make_unique<Button>(id);
            placeTransform(e, *button);
            DisplayObject *up = nullptr, *down = nullptr;
            fillChildren(e, *button, [&](const QDomElement& c) {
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

    std::unique_ptr<DisplayObject> makeText(const QDomElement& e) {
        if (e.firstChildElement().isElement())
            fail(e, QStringLiteral("a text field holds plain text only, no <tspan>"));
        QFont font(presentation(e, QStringLiteral("font-family")).remove('\'').remove('"'));
        bool sizeOk = false;
        const double size = presentation(e, QStringLiteral("font-size"))
                                .remove(QStringLiteral("px"))
                                .toDouble(&sizeOk);
        if (!sizeOk || size <= 0)
            fail(e, QStringLiteral("a text field needs a font-size in pixels"));
        font.setPixelSize(qRound(size));
        const QString weight = presentation(e, QStringLiteral("font-weight"));
        font.setBold(weight == QStringLiteral("bold") || weight.toInt() >= 600);
        const QString fill = presentation(e, QStringLiteral("fill"));
        const QColor color(fill.isEmpty() ? QStringLiteral("black") : fill);
        if (!color.isValid()) fail(e, QStringLiteral("fill \"%1\" is not a colour").arg(fill));
        const QString anchorText = presentation(e, QStringLiteral("text-anchor"));
        const auto anchor = anchorText == QStringLiteral("middle") ? TextField::Anchor::Middle
                            : anchorText == QStringLiteral("end")  ? TextField::Anchor::End
                                                                   : TextField::Anchor::Start;
        const QPointF at(e.attribute(QStringLiteral("x"), QStringLiteral("0")).toDouble(),
                         e.attribute(QStringLiteral("y"), QStringLiteral("0")).toDouble());
        auto field =
            std::make_unique<TextField>(e.attribute(QStringLiteral("id")), font, color, anchor, at);
        placeTransform(e, *field);
        field->setText(e.text());
        return field;
    }

    std::unique_ptr<DisplayObject> makeShape(const QList<QDomElement>& art,
                                             const QDomElement& holder) {
        // The art keeps what it inherits from the groups around it.
        QString inherited;
        for (const QString& property : kInherited) {
            for (QDomNode n = holder; n.isElement(); n = n.parentNode()) {
                const QString value = presentation(n.toElement(), property);
                if (value.isEmpty()) continue;
                inherited += QStringLiteral(" %1=\"%2\"").arg(property, value.toHtmlEscaped());
                break;
            }
        }
        QString svg;
        QTextStream out(&svg);
        out << R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny">)"
            << defs_ << "<g id=\"content\"" << inherited << ">";
        for (const QDomElement& element : art) element.save(out, 0);
        out << "</g></svg>";
        out.flush();
        return std::make_unique<Shape>(svg.toUtf8());
    }

    QString file_;
    QString defs_;
    QSet<QString> names_;
};

}  // namespace

Layout::Layout(QString file, std::unique_ptr<Clip> root)
    : file_(std::move(file)), root_(std::move(root)) {}

Layout Layout::load(const QString& filePath) {
    const QString file = QFileInfo(filePath).fileName();
    QFile input(filePath);
    if (!input.open(QIODevice::ReadOnly))
        throw LayoutError(file, QStringLiteral("file"), input.errorString());
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(&input, &message, &line))
        throw LayoutError(file, QStringLiteral("line %1").arg(line), message);
    const QDomElement svg = document.documentElement();
    if (svg.tagName() != QStringLiteral("svg"))
        throw LayoutError(file, QStringLiteral("<%1>").arg(svg.tagName()),
                          QStringLiteral("the root element is not <svg>"));
    return Layout(file, Loader(file).build(svg));
}

Layout Layout::copy() const {
    return Layout(file_, std::unique_ptr<Clip>(static_cast<Clip*>(root_->clone().release())));
}

DisplayObject& Layout::require(const QString& path, DisplayObject::Kind kind) const {
    DisplayObject* object = root_->find(path);
    if (!object)
        throw LayoutError(file_, QStringLiteral("id \"%1\"").arg(path), QStringLiteral("missing"));
    if (object->kind() != kind)
        throw LayoutError(
            file_, QStringLiteral("id \"%1\"").arg(path),
            QStringLiteral("is a %1, expected a %2").arg(kindName(object->kind()), kindName(kind)));
    return *object;
}
