/*
 * Turns elements of a parsed SVG tree into standalone SVG documents. The constructor first gathers
 * the symbols and other definitions, because later calls resolve each use against them. The public
 * calls get their text from documentOf(), which wraps what writeOut() appends in a group carrying
 * the inherited paint. writeOut(), writeUsedArt() and symbolArt() call one another, which is how
 * nested uses unfold. Symbols, paint and finished documents are cached, partly by element address,
 * so the tree must outlive the rewriter and stay unchanged.
 */
#include "layout/SvgRewriter.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>

#include "layout/LayoutError.h"
#include "layout/SvgTransform.h"

namespace {

// Paint that art takes from the groups around it.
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

// What a <use> says of where its symbol goes, rather than of how it is painted.
const QStringList kUseOwn = {"href", "xlink:href", "x", "y"};
const QStringList kTransform = {"transform"};
// Has to stay below the two lists it joins: objects at namespace scope are initialised in the
// order they are written.
const QStringList kUseOwnAndTransform = kUseOwn + kTransform;

void appendUtf8(QByteArray& out, QStringView text) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype at = out.size();
    // requiredSpace() is an upper bound, so the array is grown by that much, filled in place, and
    // then cut back to where the encoder stopped.
    out.resize(at + encoder.requiredSpace(text.size()));
    char* const end = encoder.appendToBuffer(out.data() + at, text);
    out.resize(end - out.constData());
}

// An attribute value as it goes between double quotes.
void appendEscaped(QByteArray& out, QStringView value) {
    const bool plain = std::none_of(value.begin(), value.end(), [](QChar c) {
        return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&') ||
               c == QLatin1Char('"');
    });
    // The escaped string is a temporary that lives until this call ends, so the view of it holds
    // long enough. Plain values skip both copies.
    appendUtf8(out, plain ? value : QStringView(value.toString().toHtmlEscaped()));
}

void appendAttribute(QByteArray& out, QStringView name, QStringView value) {
    out += ' ';
    appendUtf8(out, name);
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

// The element's start tag as written, less the named attributes, under `tag`.
void appendStartTag(QByteArray& out, const XmlElement& e, QStringView tag,
                    const QStringList& dropped, const QStringList& alsoDropped = {}) {
    out += '<';
    appendUtf8(out, tag);
    for (const XmlAttribute& a : e.attributes)
        if (!dropped.contains(a.qualifiedName) && !alsoDropped.contains(a.qualifiedName))
            appendAttribute(out, a.qualifiedName, a.value);
    out += '>';
}

void appendEndTag(QByteArray& out, QStringView tag) {
    out += "</";
    appendUtf8(out, tag);
    out += '>';
}

bool holdsUse(const XmlElement& e) {
    return e.tagName == u"use" || std::any_of(e.children.begin(), e.children.end(),
                                              [](const auto& c) { return holdsUse(*c); });
}

// Any attribute outside kInherited, such as an id, a style or a transform, keeps a group whole,
// since inheritedBy() would not carry it to the children once the group is gone. A group with no
// attributes counts as bare.
bool isBareGroup(const XmlElement& e) {
    return e.tagName == u"g" &&
           std::all_of(e.attributes.begin(), e.attributes.end(),
                       [](const auto& a) { return kInherited.contains(a.qualifiedName); });
}

// svgPresentation() as a view of the element's own text, for the loader's many lookups.
QStringView presentationOf(const XmlElement& e, const QString& property) {
    for (QStringView declaration :
         e.attributeView(QStringLiteral("style")).tokenize(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        // The first declaration of the property wins, and wins over the attribute:
        // style="fill:red" with fill="blue" gives red. A declaration with nothing before its colon
        // is skipped.
        if (colon > 0 && declaration.left(colon).trimmed() == property)
            return declaration.mid(colon + 1).trimmed();
    }
    return e.attributeView(property);
}

}  // namespace

QString svgPresentation(const XmlElement& e, const QString& property) {
    return presentationOf(e, property).toString();
}

// Covers the same fields that UseArt's equality compares, so equal keys hash alike.
size_t qHash(const SvgRewriter::UseArt& art, size_t seed) {
    return qHashMulti(seed, art.holder, art.symbol, art.x, art.y, art.paint);
}

SvgRewriter::SvgRewriter(QString file, const XmlElement& svg) : file_(std::move(file)) {
    // Only defs directly under the root are read; symbols from all of them share one table of ids.
    for (const auto& c : svg.children)
        if (c->tagName == u"defs") takeDefs(*c);
}

QByteArray SvgRewriter::document(const std::vector<const XmlElement*>& art,
                                 const XmlElement& holder) {
    return documentOf(holder, [&](QByteArray& out) {
        for (const XmlElement* element : art) writeOut(out, *element);
    });
}

QByteArray SvgRewriter::documentWithout(const XmlElement& e, const QStringList& dropped) {
    // The element is its own holder here, so the search for inherited paint starts at the element
    // itself and goes on to its parents.
    return documentOf(e, [&](QByteArray& out) { writeOut(out, e, dropped); });
}

std::vector<SvgRewriter::Piece> SvgRewriter::placedArt(const std::vector<const XmlElement*>& art,
                                                       const XmlElement& holder) {
    std::vector<Piece> pieces;
    addPlacedArt(pieces, art, holder);
    return pieces;
}

// Symbols are art drawn where a <use> stands; the rest (gradients) every document carries.
void SvgRewriter::takeDefs(const XmlElement& defs) {
    QByteArray carried;
    for (const auto& c : defs.children) {
        if (c->tagName != u"symbol") {
            appendUtf8(carried, c->source);
            continue;
        }
        const QStringView id = c->attributeView(QStringLiteral("id"));
        if (id.isEmpty()) throw LayoutError(file_, *c, QStringLiteral("a symbol needs an id"));
        // The table spans every defs block, so an id repeated in a later block is refused as well.
        if (symbols_.contains(id))
            throw LayoutError(file_, *c, QStringLiteral("the id appears more than once"));
        symbols_.insert(id, c.get());
    }
    if (!carried.isEmpty()) defs_ += "<defs>" + carried + "</defs>";
}

void SvgRewriter::addPlacedArt(std::vector<Piece>& pieces,
                               const std::vector<const XmlElement*>& art,
                               const XmlElement& holder) {
    std::vector<const XmlElement*> run;
    // Closes the run of plain art gathered so far. It has to happen before any piece of another
    // kind is added, so that pieces keep the order of the elements: path, path, use, path gives
    // three pieces, the first holding two paths.
    auto flush = [&] {
        if (!run.empty()) pieces.push_back({document(run, holder), std::nullopt});
        run.clear();
    };
    for (const XmlElement* element : art) {
        if (isBareGroup(*element)) {
            flush();
            std::vector<const XmlElement*> children;
            children.reserve(element->children.size());
            for (const auto& child : element->children) children.push_back(child.get());
            // The group becomes the holder of its children, so its paint still reaches them
            // through inheritedBy() although its tag is never written.
            addPlacedArt(pieces, children, *element);
            continue;
        }
        if (element->tagName == u"use") {
            flush();
            pieces.push_back(pieceOfUse(*element, holder));
            continue;
        }
        const QStringView transform = element->attributeView(QStringLiteral("transform"));
        // An absent transform must be told apart here, because parseSvgTransform() reads empty
        // text as the identity and each plain element would then become a piece of its own. A
        // transform it cannot read also leaves the element in the run, with the attribute as
        // written.
        const auto placement = transform.isNull() ? std::nullopt : parseSvgTransform(transform);
        if (!placement) {
            run.push_back(element);
            continue;
        }
        flush();
        pieces.push_back(
            {documentOf(holder, [&](QByteArray& out) { writeOut(out, *element, kTransform); }),
             placement});
    }
    flush();
}

SvgRewriter::Piece SvgRewriter::pieceOfUse(const XmlElement& use, const XmlElement& holder) {
    const UsePlacement at = placementOfUse(use, true);
    // With a transform that could be read, x and y go into the placement and are zeroed in the
    // key, so uses that differ only in position share one document. A use without a transform
    // attribute counts as such, its transform being the identity. Otherwise x, y and the unread
    // transform stay part of the art.
    UseArt art{&holder, at.symbol, at.transform ? 0 : at.x, at.transform ? 0 : at.y, {}};
    for (const XmlAttribute& a : use.attributes)
        if (!kUseOwn.contains(a.qualifiedName) &&
            !(at.transform && a.qualifiedName == u"transform"))
            appendAttribute(art.paint, a.qualifiedName, a.value);
    // The reference stays valid while the document is built, as nothing below documentOf() adds to
    // useDocuments_. An empty entry means the document is not written yet.
    QByteArray& svg = useDocuments_[art];
    if (svg.isEmpty())
        svg = documentOf(holder, [&](QByteArray& out) { writeUsedArt(out, use, at, {}); });
    // QTransform applies the left factor first, so x and y move the art inside the use's
    // transform: x = 5 with scale(2) takes a point at 1 to 6, then to 12.
    return {svg,
            at.transform ? QTransform::fromTranslate(at.x, at.y) * *at.transform : QTransform()};
}

// The element as written, less the named attributes (and under another tag, if given), with
// every <use> in it written out as the art it draws.
void SvgRewriter::writeOut(QByteArray& out, const XmlElement& e, const QStringList& dropped,
                           const QString& tag) {
    // The transform is not read here, as there is no piece to hold a placement; it stays an
    // attribute of the group written for the use.
    if (e.tagName == u"use") return writeUsedArt(out, e, placementOfUse(e, false), dropped);
    const QString& name = tag.isEmpty() ? e.tagName : tag;
    if (!holdsUse(e)) {
        // Without uses or changes the element's source is copied verbatim, which spares writing
        // its attributes again.
        if (dropped.isEmpty() && tag.isEmpty()) return appendUtf8(out, e.source);
        appendStartTag(out, e, name, dropped);
        appendUtf8(out, e.inner);
        return appendEndTag(out, name);
    }
    const qsizetype start = out.size();
    appendStartTag(out, e, name, dropped);
    for (const auto& c : e.children) {
        // The dropped names and the new tag apply to the outer element only. The length is checked
        // after each child, so growth is stopped midway rather than once all is written.
        writeOut(out, *c);
        refuseEndlessArt(e, out.size() - start);
    }
    appendEndTag(out, name);
}

// Far more art than any screen holds: only uses that nest and repeat, each symbol using the
// next twice, say, ask for more, and they are refused before they fill the memory.
void SvgRewriter::refuseEndlessArt(const XmlElement& e, qsizetype length) const {
    // 4194304 bytes. Art of 1024 bytes doubled by twelve nested symbols reaches that figure, and
    // the tags around it go over.
    constexpr qsizetype kLongestArt = qsizetype(1) << 22;
    if (length > kLongestArt)
        throw LayoutError(
            file_, e,
            QStringLiteral("its art, with every <use> written out, is longer than %1 characters")
                .arg(kLongestArt));
}

SvgRewriter::UsePlacement SvgRewriter::placementOfUse(const XmlElement& use,
                                                      bool readTransform) const {
    QStringView href = use.attributeView(QStringLiteral("href"));
    if (href.isEmpty()) href = use.attributeView(QStringLiteral("xlink:href"));
    const XmlElement* symbol = symbols_.value(href.mid(1));
    if (!href.startsWith(QLatin1Char('#')) || !symbol)
        throw LayoutError(
            file_, use,
            QStringLiteral("uses \"%1\", which is no <symbol> in <defs>").arg(href.toString()));
    auto coordinate = [&use](const QString& name, bool* ok) {
        const QStringView written = use.attributeView(name);
        // A missing coordinate is 0 and leaves the flag true; only a written one can fail.
        return written.isNull() ? 0.0 : written.toDouble(ok);
    };
    bool xOk = true, yOk = true;
    const double x = coordinate(QStringLiteral("x"), &xOk);
    const double y = coordinate(QStringLiteral("y"), &yOk);
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
        throw LayoutError(file_, use, QStringLiteral("x and y must be numbers"));
    return {symbol, x, y,
            readTransform ? parseSvgTransform(use.attributeView(QStringLiteral("transform")))
                          : std::nullopt};
}

// What a <use> draws, as SVG has it: the use's own paint around its symbol's art, which x and
// y move within the use's transform; a transform read into `at` is left out.
void SvgRewriter::writeUsedArt(QByteArray& out, const XmlElement& use, const UsePlacement& at,
                               const QStringList& dropped) {
    const QByteArray& art = symbolArt(*at.symbol);
    appendStartTag(out, use, u"g", dropped, at.transform ? kUseOwnAndTransform : kUseOwn);
    // The shift goes into an inner group because the outer one may carry the use's own transform,
    // which has to apply after it.
    if (!at.transform && (at.x != 0 || at.y != 0)) {
        out += "<g transform=\"translate(";
        appendUtf8(out, QString::number(at.x));
        out += ',';
        appendUtf8(out, QString::number(at.y));
        out += ")\">" + art + "</g>";
    } else {
        out += art;
    }
    out += "</g>";
}

const QByteArray& SvgRewriter::symbolArt(const XmlElement& symbol) {
    const auto known = symbolArt_.constFind(&symbol);
    if (known != symbolArt_.constEnd()) return *known;
    // Holds the symbols now being written out, one inside the other. Meeting one again means a
    // cycle, direct or through other symbols, that would recurse without end.
    if (expanding_.contains(&symbol))
        throw LayoutError(file_, symbol, QStringLiteral("the symbol uses itself"));
    expanding_.insert(&symbol);
    QByteArray art;
    writeOut(art, symbol, {QStringLiteral("id"), QStringLiteral("viewBox")}, QStringLiteral("g"));
    expanding_.remove(&symbol);
    // Inserted only once complete; nested symbols add their own entries to the same hash while
    // this one is being written.
    return *symbolArt_.insert(&symbol, art);
}

template <class Write>
QByteArray SvgRewriter::documentOf(const XmlElement& holder, Write write) {
    QByteArray content("<g id=\"content\"");
    content += inheritedBy(holder);
    content += '>';
    const qsizetype start = content.size();
    write(content);
    refuseEndlessArt(holder, content.size() - start);
    content += "</g>";
    // Keyed by the content alone, since defs_ no longer changes after construction. Different
    // holders with equal paint and art thus get the same document, its bytes shared between the
    // copies.
    QByteArray& svg = documents_[content];
    if (svg.isEmpty())
        svg = R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny">)" +
              defs_ + content + "</svg>";
    return svg;
}

// The paint art keeps from the groups around it, as attributes of its own.
const QByteArray& SvgRewriter::inheritedBy(const XmlElement& holder) {
    const auto known = inherited_.constFind(&holder);
    if (known != inherited_.constEnd()) return *known;
    QByteArray inherited;
    for (const QString& property : kInherited) {
        // The nearest non-empty value wins, starting with the holder itself: fill="red" inside a
        // group with fill="blue" and stroke="black" gives red and black. Following the order of
        // kInherited makes equal paint give equal bytes, which documents_ relies on to share.
        for (const XmlElement* n = &holder; n; n = n->parent) {
            const QStringView value = presentationOf(*n, property);
            if (value.isEmpty()) continue;
            appendAttribute(inherited, property, value);
            break;
        }
    }
    return *inherited_.insert(&holder, inherited);
}
