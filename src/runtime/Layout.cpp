/*
 * Reads an SVG file into a tree of display objects and finds objects in it by id. Layout::load
 * parses the XML and hands its root to a Loader, which takes in the defs first and then walks the
 * children. Elements with an id become clips, buttons or text fields; the plain art between them
 * is gathered into shapes, each with a small SVG document of its own. Input the Loader does not
 * accept ends in a LayoutError naming the file and the element, and require reports a missing id
 * or a wrong kind the same way.
 */
#include "Layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "Shape.h"
#include "XmlTree.h"

// The message comes out as a.svg: id "x": missing. The three parts go in with one arg call, so a %
// sign in an element's text is not taken for a place marker.
LayoutError::LayoutError(const QString& file, const QString& element, const QString& problem)
    : std::runtime_error(QStringLiteral("%1: %2: %3").arg(file, element, problem).toStdString()) {}

namespace {

// A number as SVG writes it, all of `text`.
std::optional<double> svgNumber(QStringView text) {
    // from_chars reads single bytes, not UTF-16, and pays no heed to the locale. Up to 63
    // characters fit; longer text is refused rather than cut.
    char digits[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof digits)) return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Without this the cast would keep the low byte alone, and U+0131, a dotless i, would pass
        // as the digit 1 (0x31).
        if (text[i].unicode() > 127) return std::nullopt;
        digits[i] = char(text[i].unicode());
    }
    const char* begin = digits + (digits[0] == '+' ? 1 : 0);
    const char* end = digits + text.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text has to be used up: 12px stops at the p and gives no value. from_chars also
    // reads inf and nan, which the last test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// An SVG transform list (translate, rotate, scale, matrix); no value for anything else.
// Read by hand rather than by regular expression: animations hold thousands of them.
std::optional<QTransform> parseTransformList(QStringView text) {
    auto isGap = [](QChar c) { return c.isSpace() || c == QLatin1Char(','); };
    QTransform result;
    qsizetype at = 0;
    for (;;) {
        while (at < text.size() && isGap(text[at])) ++at;
        if (at == text.size()) return result;
        const qsizetype open = text.indexOf(QLatin1Char('('), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (close < 0) return std::nullopt;
        const QStringView kind = text.mid(at, open - at).trimmed();
        double n[6];
        size_t count = 0;
        for (qsizetype i = open + 1; i < close;) {
            while (i < close && isGap(text[i])) ++i;
            if (i == close) break;
            qsizetype end = i;
            while (end < close && !isGap(text[end])) ++end;
            // The count is tested before n is written, so a seventh number fails the list instead
            // of landing past the array.
            const auto number = count < 6 ? svgNumber(text.mid(i, end - i)) : std::nullopt;
            if (!number) return std::nullopt;
            n[count++] = *number;
            i = end;
        }
        at = close + 1;
        // Each step applies in the coordinates the earlier ones set up, as in SVG.
        if (kind == u"translate" && (count == 1 || count == 2)) {
            result.translate(n[0], count == 2 ? n[1] : 0);
        } else if (kind == u"scale" && (count == 1 || count == 2)) {
            result.scale(n[0], count == 2 ? n[1] : n[0]);
        } else if (kind == u"rotate" && (count == 1 || count == 3)) {
            // Turning about a point is moving there, turning and moving back. With rotate(90 10 0)
            // the point (10,0) is first taken to (0,0), stays there under the turn and returns to
            // (10,0).
            if (count == 3) result.translate(n[1], n[2]);
            result.rotate(n[0]);
            if (count == 3) result.translate(-n[1], -n[2]);
        } else if (kind == u"matrix" && count == 6) {
            // QTransform applies the left factor first, so a later step goes on the left, as
            // translate, scale and rotate do by themselves. For translate(10,0) matrix(2 0 0 2 0
            // 0) the point (1,0) is doubled to (2,0) and then moved to (12,0).
            result = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]) * result;
        } else {
            return std::nullopt;
        }
    }
}

// The element's start tag as written, less the named attributes, under `tag`.
QString startTagWithout(const XmlElement& e, const QStringList& dropped, const QString& tag) {
    QString art = QLatin1Char('<') + tag;
    // Attribute values come from the parser with their entities decoded, so they are escaped
    // again; a bare quote or ampersand would break the document they go into.
    for (const QXmlStreamAttribute& a : e.attributes)
        if (!dropped.contains(a.qualifiedName()))
            art += QStringLiteral(" %1=\"%2\"")
                       .arg(a.qualifiedName(), a.value().toString().toHtmlEscaped());
    return art + QLatin1Char('>');
}

// The element as written, less the named attributes (and under another tag, if given).
QString writtenWithout(const XmlElement& e, const QStringList& dropped, QString tag = {}) {
    if (tag.isEmpty()) tag = e.tagName;
    return startTagWithout(e, dropped, tag) + e.inner.toString() + QStringLiteral("</%1>").arg(tag);
}

// How plain art between named objects becomes shapes.
enum class ArtRuns { ShapePerRun, PlacedArtApart };

// Paint and font properties that SVG passes down from a group to its children. inheritedBy copies
// them onto art taken out of its groups, and addPlacedArt dissolves a group that has no other
// attributes. Opacity and transform do not belong here: they act on a group as a whole and are not
// inherited.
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
QString presentation(const XmlElement& e, const QString& property) {
    // The whole name before the colon is compared, so fill does not match fill-opacity. With
    // fill="blue" and style="fill:red" the result is red. Groups around the element are not
    // consulted; inheritedBy does that.
    const QString style = e.attribute(QStringLiteral("style"));
    for (const QString& declaration : style.split(';', Qt::SkipEmptyParts)) {
        const int colon = declaration.indexOf(':');
        if (colon > 0 && declaration.left(colon).trimmed() == property)
            return declaration.mid(colon + 1).trimmed();
    }
    return e.attribute(property);
}

bool hasNamedDescendant(const XmlElement& e) {
    for (const auto& c : e.children)
        if (c->hasAttribute(QStringLiteral("id")) || hasNamedDescendant(*c)) return true;
    return false;
}

// Builds one layout from one XML tree. Several tables are keyed by element addresses or point into
// the tree, so the tree must stay alive and unmoved until build returns. Ids pile up in names_ and
// symbols_, so a Loader serves a single build.
class Loader {
public:
    explicit Loader(QString file) : file_(std::move(file)) {}

    std::unique_ptr<Clip> build(const XmlElement& svg) {
        // Symbols and gradients are gathered before any art is built, because a use may stand
        // ahead of the defs it refers to, and a shape's document embeds defs_ as it is at that
        // moment. Only defs directly under the root are taken in.
        for (const auto& c : svg.children)
            if (c->tagName == QStringLiteral("defs")) takeDefs(*c);
        auto root = std::make_unique<Clip>(QString());
        fillClip(svg, *root);
        return root;
    }

private:
    // Names the element by its id, or by tag and line when it has none. It never returns, so the
    // code after a check can rely on what was checked.
    [[noreturn]] void fail(const XmlElement& e, const QString& problem) const {
        const QString id = e.attribute(QStringLiteral("id"));
        const QString where =
            id.isEmpty() ? QStringLiteral("<%1> on line %2").arg(e.tagName).arg(e.lineNumber)
                         : QStringLiteral("id \"%1\"").arg(id);
        throw LayoutError(file_, where, problem);
    }

    // Symbols are art drawn where a <use> stands; the rest (gradients) every shape's document
    // carries.
    void takeDefs(const XmlElement& defs) {
        QString carried;
        for (const auto& c : defs.children) {
            if (c->tagName != QStringLiteral("symbol")) {
                carried += c->source;
                continue;
            }
            const QString id = c->attribute(QStringLiteral("id"));
            if (id.isEmpty()) fail(*c, QStringLiteral("a symbol needs an id"));
            if (symbols_.contains(id)) fail(*c, QStringLiteral("the id appears more than once"));
            symbols_.insert(id, c.get());
        }
        if (!carried.isEmpty()) defs_ += QStringLiteral("<defs>%1</defs>").arg(carried);
    }

    static bool holdsUse(const XmlElement& e) {
        return e.tagName == QStringLiteral("use") ||
               std::any_of(e.children.begin(), e.children.end(),
                           [](const auto& c) { return holdsUse(*c); });
    }

    // The element as written, less the named attributes (and under another tag, if given),
    // with every <use> in it written out as the art it draws.
    QString writtenOut(const XmlElement& e, const QStringList& dropped = {}, QString tag = {}) {
        if (e.tagName == QStringLiteral("use"))
            return usedArt(e, placementOfUse(e, false), dropped);
        if (!holdsUse(e))
            return dropped.isEmpty() && tag.isEmpty() ? e.source.toString()
                                                      : writtenWithout(e, dropped, tag);
        if (tag.isEmpty()) tag = e.tagName;
        QString art = startTagWithout(e, dropped, tag);
        for (const auto& c : e.children) {
            // The dropped attributes and the new tag concern the outermost element only; what lies
            // inside keeps its own. The length is checked after each child, before the next one
            // can add more.
            art += writtenOut(*c);
            refuseEndlessArt(e, art.size());
        }
        return art + QStringLiteral("</%1>").arg(tag);
    }

    // Far more art than any screen holds: only uses that nest and repeat, each symbol using
    // the next twice, say, ask for more, and they are refused before they fill the memory.
    void refuseEndlessArt(const XmlElement& e, qsizetype length) const {
        // This is 4,194,304 characters. A level that uses the next one twice doubles the text, so
        // 22 such levels reach the limit from a single character.
        constexpr qsizetype kLongestArt = qsizetype(1) << 22;
        if (length > kLongestArt)
            fail(e, QStringLiteral("its art, with every <use> written out, is longer than %1 "
                                   "characters")
                        .arg(kLongestArt));
    }

    // Where a <use> draws its symbol: x and y, and its transform when this loader reads it
    // (and is asked to).
    struct UsePlacement {
        const XmlElement* symbol;
        double x, y;
        std::optional<QTransform> transform;
    };
    UsePlacement placementOfUse(const XmlElement& use, bool readTransform) const {
        QString href = use.attribute(QStringLiteral("href"));
        if (href.isEmpty()) href = use.attribute(QStringLiteral("xlink:href"));
        const XmlElement* symbol = symbols_.value(href.mid(1));
        if (!href.startsWith(QLatin1Char('#')) || !symbol)
            fail(use, QStringLiteral("uses \"%1\", which is no <symbol> in <defs>").arg(href));
        bool xOk = true, yOk = true;
        const double x = use.attribute(QStringLiteral("x"), QStringLiteral("0")).toDouble(&xOk);
        const double y = use.attribute(QStringLiteral("y"), QStringLiteral("0")).toDouble(&yOk);
        if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
            fail(use, QStringLiteral("x and y must be numbers"));
        // No transform value means that it was not asked for, or is in a form parseTransformList
        // does not know, such as skewX; usedArt then leaves the attribute in place. A use without
        // the attribute gives the identity, which counts as read.
        return {symbol, x, y,
                readTransform ? parseTransformList(use.attribute(QStringLiteral("transform")))
                              : std::nullopt};
    }

    // What a <use> draws, as SVG has it: the use's own paint around its symbol's art, which x
    // and y move within the use's transform; a transform read into `at` is left out.
    QString usedArt(const XmlElement& use, const UsePlacement& at, const QStringList& dropped) {
        QStringList left = dropped;
        left << QStringLiteral("href") << QStringLiteral("xlink:href") << QStringLiteral("x")
             << QStringLiteral("y");
        if (at.transform) left << QStringLiteral("transform");
        QString art = symbolArt(*at.symbol);
        // Once the transform has been read, x and y are the caller's to place as well. Otherwise
        // they go on an inner group, within the transform that the outer one keeps, so the art is
        // shifted first and transformed after.
        if (!at.transform && (at.x != 0 || at.y != 0))
            art = QStringLiteral("<g transform=\"translate(%1,%2)\">%3</g>")
                      .arg(QString::number(at.x), QString::number(at.y), art);
        return startTagWithout(use, left, QStringLiteral("g")) + art + QStringLiteral("</g>");
    }

    const QString& symbolArt(const XmlElement& symbol) {
        const auto known = symbolArt_.constFind(&symbol);
        if (known != symbolArt_.constEnd()) return *known;
        // expanding_ holds the symbols being written out further up the call chain. Meeting one of
        // them again, as when a uses b and b uses a, would otherwise recurse without end.
        if (expanding_.contains(&symbol)) fail(symbol, QStringLiteral("the symbol uses itself"));
        expanding_.insert(&symbol);
        const QString art = writtenOut(symbol, {QStringLiteral("id"), QStringLiteral("viewBox")},
                                       QStringLiteral("g"));
        expanding_.remove(&symbol);
        return *symbolArt_.insert(&symbol, art);
    }

    static bool isMarked(const XmlElement& e, const char* mark) {
        // The class attribute is a list of words, so one element can be marked both frame and
        // stop. Whole words are compared: frames is no match for frame.
        return e.attribute(QStringLiteral("class")).split(' ').contains(QLatin1String(mark));
    }

    void placeTransform(const XmlElement& e, DisplayObject& object) const {
        // At most one translate followed by at most one scale, since a position and two scale
        // factors are what is set below; a rotation, a matrix or the other order is refused. A
        // missing attribute matches as empty text and gives position (0,0) and scale 1.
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
        // Left-out numbers fall back as in SVG: translate(10) scale(2) gives position (10,0) and
        // scale 2 both ways, the second factor taking over the first.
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

    void claimName(const XmlElement& e) {
        const QString id = e.attribute(QStringLiteral("id"));
        if (names_.contains(id)) fail(e, QStringLiteral("the id appears more than once"));
        names_.insert(id);
    }

    // Children of a clip: frames apart, the rest drawn on every frame.
    void fillClip(const XmlElement& e, Clip& clip) {
        // The callback returns true when it has taken a child; false lets fillChildren go on with
        // it. The stop mark becomes the flag that makes Clip::advance halt on that frame.
        fillChildren(e, clip, [&](const XmlElement& c) {
            if (!isMarked(c, "frame")) return false;
            if (c.hasAttribute(QStringLiteral("id")))
                fail(c, QStringLiteral("a frame must not be named"));
            clip.addFrame(makeGroup(c, ArtRuns::PlacedArtApart), isMarked(c, "stop"));
            return true;
        });
    }

    // Walks children in document order; runs of plain art become one Shape each, and with
    // PlacedArtApart, art placed by its own transform a Shape apart.
    template <class Structural>
    void fillChildren(const XmlElement& e, DisplayObject& parent, Structural structural,
                      ArtRuns runs = ArtRuns::ShapePerRun) {
        // Plain art waits here until something structural turns up. Flushing before that child is
        // added keeps the order of drawing: art, named object, art becomes shape, clip, shape.
        std::vector<const XmlElement*> art;
        auto flush = [&] {
            if (art.empty()) return;
            if (runs == ArtRuns::ShapePerRun) {
                parent.addChild(makeShape(art, e));
            } else {
                addPlacedArt(parent, art, e);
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
            // Plain art has no id, no mark and no id anywhere below it. An unnamed group around a
            // named object is therefore not art but a group of its own, so that the object inside
            // gets built.
            if (!named && !isMarked(c, "frame") && !isMarked(c, "up") && !isMarked(c, "down") &&
                !hasNamedDescendant(c)) {
                art.push_back(&c);
                continue;
            }
            flush();
            if (structural(c)) continue;
            // Reached when the callback did not claim a marked child, for instance a frame
            // directly inside a button, which has no frames to add it to.
            if (isMarked(c, "frame") || isMarked(c, "up") || isMarked(c, "down"))
                fail(c, QStringLiteral(
                            "class \"%1\" only belongs directly inside a named clip or button")
                            .arg(c.attribute(QStringLiteral("class"))));
            parent.addChild(named ? makeNamed(c) : makeGroup(c));
        }
        flush();
    }

    // Art that recurs from frame to frame, only placed anew, gets a shape of its own, its
    // transform becoming the shape's placement: the same art is then rasterised once for every
    // frame. That is a <use> of a symbol, or art with a transform of its own. A bare group
    // (nothing of its own but paint its children inherit) gives way to its children for that;
    // runs of other art stay one shape each.
    void addPlacedArt(DisplayObject& parent, const std::vector<const XmlElement*>& art,
                      const XmlElement& holder) {
        std::vector<const XmlElement*> run;
        auto flush = [&] {
            if (!run.empty()) parent.addChild(makeShape(run, holder));
            run.clear();
        };
        for (const XmlElement* element : art) {
            const auto& attributes = element->attributes;
            // all_of also holds for a group with no attributes. Neither style nor class is in
            // kInherited, so a group with one of those stays whole.
            if (element->tagName == QStringLiteral("g") &&
                std::all_of(attributes.begin(), attributes.end(),
                            [](const auto& a) { return kInherited.contains(a.qualifiedName()); })) {
                flush();
                std::vector<const XmlElement*> children;
                for (const auto& child : element->children) children.push_back(child.get());
                // The group becomes the holder of its children, so inheritedBy still finds the
                // paint it gave them although no object stands for the group any more.
                addPlacedArt(parent, children, *element);
                continue;
            }
            if (element->tagName == QStringLiteral("use")) {
                flush();
                parent.addChild(shapeOfUse(*element, holder));
                continue;
            }
            // A transform that cannot be read leaves the element in the run with its attribute
            // untouched, for the renderer to deal with.
            const auto placement =
                element->hasAttribute(QStringLiteral("transform"))
                    ? parseTransformList(element->attribute(QStringLiteral("transform")))
                    : std::nullopt;
            if (!placement) {
                run.push_back(element);
                continue;
            }
            flush();
            // The transform moves from the art to the placement; left in both it would be applied
            // twice. Copies that differ only in placement now have the same text and so share one
            // entry in documents_.
            parent.addChild(
                shapeOf({writtenOut(*element, {QStringLiteral("transform")})}, holder, *placement));
        }
        flush();
    }

    std::unique_ptr<DisplayObject> shapeOfUse(const XmlElement& use, const XmlElement& holder) {
        const UsePlacement at = placementOfUse(use, true);
        // Frames use the same few symbols thousands of times: the document of what a use
        // draws is made once for each way it is written, less where it is placed.
        const QStringList apart =
            at.transform
                ? QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("transform")}
                : QStringList{};
        // The holder's address is part of the key because the same use under another group may
        // inherit other paint. When the transform was not read, x, y and transform stay in the
        // key, as they are then part of the art. The reference holds while the entry is filled,
        // since usedArt and documentOf insert into other tables.
        QByteArray& svg = useDocuments_[QString::number(quintptr(&holder)) +
                                        startTagWithout(use, apart, QStringLiteral("use"))];
        if (svg.isEmpty()) svg = documentOf({usedArt(use, at, {})}, holder);
        // The shift comes first, then the use's transform: with x=10 and scale(2) the symbol's
        // origin goes to 10 and then to 20. Without a read transform the art already contains its
        // placement, hence the identity.
        return std::make_unique<Shape>(
            svg,
            at.transform ? QTransform::fromTranslate(at.x, at.y) * *at.transform : QTransform());
    }

    // A frame of an animation holds mostly what moves: its placed art goes apart (see
    // addPlacedArt), so each frame rasterises only what is new in it.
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
            // The id and transform are stripped because the clip now carries them; a transform
            // left on the art would count twice. The element is its own holder, so paint from the
            // groups around it is still gathered.
            clip->addChild(
                shapeOf({writtenOut(e, {QStringLiteral("id"), QStringLiteral("transform")})}, e));
            return clip;
        }
        bool hasUp = false, hasDown = false;
        for (const auto& c : e.children) {
            // Only direct children decide: one marked up or down calls for a button, and with
            // neither the group becomes a clip, whether it has frames or not.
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
                // A look is added where it stands among the button's children and remembered for
                // setLooks. If a mark appears twice, the later look is the one remembered.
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
        // Font and fill are read from the text element alone; unlike a shape, a field takes
        // nothing from the groups around it. Quotes are stripped so that a quoted family gives the
        // bare name.
        QFont font(presentation(e, QStringLiteral("font-family")).remove('\'').remove('"'));
        bool sizeOk = false;
        const double size = presentation(e, QStringLiteral("font-size"))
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
        const QString weight = presentation(e, QStringLiteral("font-weight"));
        font.setBold(weight == QStringLiteral("bold") || weight.toInt() >= 600);
        const QString fill = presentation(e, QStringLiteral("fill"));
        // A missing fill is black, as in SVG. The value none is no colour to QColor and is refused
        // below.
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
        field->setText(e.text);
        return field;
    }

    std::unique_ptr<DisplayObject> makeShape(const std::vector<const XmlElement*>& art,
                                             const XmlElement& holder) {
        QStringList written;
        for (const XmlElement* element : art) written << writtenOut(*element);
        return shapeOf(written, holder);
    }

    // `placement` is given for art that frames of an animation share.
    std::unique_ptr<DisplayObject> shapeOf(const QStringList& art, const XmlElement& holder,
                                           std::optional<QTransform> placement = {}) {
        return std::make_unique<Shape>(documentOf(art, holder), placement);
    }

    QByteArray documentOf(const QStringList& art, const XmlElement& holder) {
        qsizetype length = 0;
        for (const QString& piece : art) refuseEndlessArt(holder, length += piece.size());
        const QString content = QStringLiteral("<g id=\"content\"") + inheritedBy(holder) +
                                QLatin1Char('>') + art.join(QString()) + QStringLiteral("</g>");
        // Art that frames repeat is one document in memory, however many shapes draw it.
        QByteArray& svg = documents_[content];
        // Empty means that the entry was created just now. defs_ can stay out of the key, because
        // it no longer changes once build has moved on from the defs to the art.
        if (svg.isEmpty())
            svg = (QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" )"
                                  R"(baseProfile="tiny">)") +
                   defs_ + content + QStringLiteral("</svg>"))
                      .toUtf8();
        return svg;
    }

    // The paint art keeps from the groups around it, as attributes of its own.
    const QString& inheritedBy(const XmlElement& holder) {
        const auto known = inherited_.constFind(&holder);
        if (known != inherited_.constEnd()) return *known;
        QString inherited;
        for (const QString& property : kInherited) {
            // Climbs from the holder outwards and takes the nearest value: a red fill on the inner
            // group wins over a blue one on the root. A property that none of them sets is left
            // out, and the renderer's default applies.
            for (const XmlElement* n = &holder; n; n = n->parent) {
                const QString value = presentation(*n, property);
                if (value.isEmpty()) continue;
                inherited += QStringLiteral(" %1=\"%2\"").arg(property, value.toHtmlEscaped());
                break;
            }
        }
        return *inherited_.insert(&holder, inherited);
    }

    QString file_;
    QString defs_;
    QHash<QString, const XmlElement*> symbols_;
    QHash<const XmlElement*, QString> symbolArt_;
    QSet<const XmlElement*> expanding_;
    QHash<const XmlElement*, QString> inherited_;
    QHash<QString, QByteArray> documents_;
    QHash<QString, QByteArray> useDocuments_;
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
    const QString source = QString::fromUtf8(input.readAll());
    QString message;
    qint64 line = 0;
    const auto svg = parseXml(source, &message, &line);
    if (!svg) throw LayoutError(file, QStringLiteral("line %1").arg(line), message);
    if (svg->tagName != QStringLiteral("svg"))
        throw LayoutError(file, QStringLiteral("<%1>").arg(svg->tagName),
                          QStringLiteral("the root element is not <svg>"));
    // The XML tree lives until build has returned, which the Loader's pointers into it require;
    // the Layout is given the file name and the object tree alone.
    return Layout(file, Loader(file).build(*svg));
}

Layout Layout::copy() const {
    // Clip::clone makes a Clip, so the cast back from DisplayObject is right, and release hands
    // ownership to the new pointer. The file is not read again.
    return Layout(file_, std::unique_ptr<Clip>(static_cast<Clip*>(root_->clone().release())));
}

DisplayObject& Layout::require(const QString& path, DisplayObject::Kind kind) const {
    DisplayObject* object = root_->find(path);
    if (!object)
        throw LayoutError(file_, QStringLiteral("id \"%1\"").arg(path), QStringLiteral("missing"));
    // The kind is compared before the object is handed out, so a caller that asked for a button
    // does not receive a clip of the same name.
    if (object->kind() != kind)
        throw LayoutError(
            file_, QStringLiteral("id \"%1\"").arg(path),
            QStringLiteral("is a %1, expected a %2").arg(kindName(object->kind()), kindName(kind)));
    return *object;
}
