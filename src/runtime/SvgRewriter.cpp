/*
 * Turns elements of a parsed SVG into small documents that stand alone, with each use replaced by
 * the art of its symbol. The constructor gathers the symbols and the other definitions, which
 * everything after it relies on. The public calls then write elements out as text, and documentOf
 * wraps that text in a content group carrying the paint inherited from the holder, the element the
 * art sits in. placedArt also splits art into pieces, taking transforms it can read out of the
 * text, so art that differs only in its place shares one document. Several caches are keyed by
 * element address, so the tree must stay alive and unchanged.
 */
#include "SvgRewriter.h"

#include <algorithm>
#include <cmath>

#include "LayoutError.h"
#include "SvgTransform.h"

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

// The element's start tag as written, less the named attributes, under `tag`.
QString startTagWithout(const XmlElement& e, const QStringList& dropped, const QString& tag) {
    QString art = QLatin1Char('<') + tag;
    // Attribute values were decoded when parsed, so they are escaped again here. Name and value go
    // in through one arg call, so a %1 inside a value is not taken for a place to fill.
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

bool holdsUse(const XmlElement& e) {
    return e.tagName == QStringLiteral("use") ||
           std::any_of(e.children.begin(), e.children.end(),
                       [](const auto& c) { return holdsUse(*c); });
}

// A group that does nothing but hand paint down, or has no attributes at all, can be taken apart:
// inheritedBy gives its paint back to each part. One with, say, a transform, an opacity or a style
// has an effect that would be lost, so it stays whole.
bool isBareGroup(const XmlElement& e) {
    return e.tagName == QStringLiteral("g") &&
           std::all_of(e.attributes.begin(), e.attributes.end(),
                       [](const auto& a) { return kInherited.contains(a.qualifiedName()); });
}

}  // namespace

QString svgPresentation(const XmlElement& e, const QString& property) {
    const QString style = e.attribute(QStringLiteral("style"));
    // A style declaration wins over the attribute of the same name: a style of "fill: red" beside
    // a fill attribute of "blue" gives red. An empty result counts as not set.
    for (const QString& declaration : style.split(';', Qt::SkipEmptyParts)) {
        const int colon = declaration.indexOf(':');
        if (colon > 0 && declaration.left(colon).trimmed() == property)
            return declaration.mid(colon + 1).trimmed();
    }
    return e.attribute(property);
}

SvgRewriter::SvgRewriter(QString file, const XmlElement& svg) : file_(std::move(file)) {
    for (const auto& c : svg.children)
        if (c->tagName == QStringLiteral("defs")) takeDefs(*c);
}

QByteArray SvgRewriter::document(const std::vector<const XmlElement*>& art,
                                 const XmlElement& holder) {
    QStringList written;
    for (const XmlElement* element : art) written << writtenOut(*element);
    return documentOf(written, holder);
}

// The element is its own holder, so the content group carries its paint as well as that of the
// groups around it.
QByteArray SvgRewriter::documentWithout(const XmlElement& e, const QStringList& dropped) {
    return documentOf({writtenOut(e, dropped)}, e);
}

std::vector<SvgRewriter::Piece> SvgRewriter::placedArt(const std::vector<const XmlElement*>& art,
                                                       const XmlElement& holder) {
    std::vector<Piece> pieces;
    addPlacedArt(pieces, art, holder);
    return pieces;
}

// Symbols are art drawn where a <use> stands; the rest (gradients) every document carries.
void SvgRewriter::takeDefs(const XmlElement& defs) {
    QString carried;
    for (const auto& c : defs.children) {
        if (c->tagName != QStringLiteral("symbol")) {
            carried += c->source;
            continue;
        }
        const QString id = c->attribute(QStringLiteral("id"));
        if (id.isEmpty()) throw LayoutError(file_, *c, QStringLiteral("a symbol needs an id"));
        if (symbols_.contains(id))
            throw LayoutError(file_, *c, QStringLiteral("the id appears more than once"));
        // This is a plain pointer into the parsed tree, which must therefore outlive the rewriter.
        symbols_.insert(id, c.get());
    }
    if (!carried.isEmpty()) defs_ += QStringLiteral("<defs>%1</defs>").arg(carried);
}

void SvgRewriter::addPlacedArt(std::vector<Piece>& pieces,
                               const std::vector<const XmlElement*>& art,
                               const XmlElement& holder) {
    // Neighbours without a placement of their own gather here and share one document. The run is
    // flushed before anything placed, which keeps the drawing order: path, path, use, path gives
    // three pieces, the first holding two paths.
    std::vector<const XmlElement*> run;
    auto flush = [&] {
        if (!run.empty()) pieces.push_back({document(run, holder), std::nullopt});
        run.clear();
    };
    for (const XmlElement* element : art) {
        if (isBareGroup(*element)) {
            flush();
            std::vector<const XmlElement*> children;
            for (const auto& child : element->children) children.push_back(child.get());
            // The group becomes the holder, so its paint reaches its children's documents although
            // the group itself is not written.
            addPlacedArt(pieces, children, *element);
            continue;
        }
        if (element->tagName == QStringLiteral("use")) {
            flush();
            pieces.push_back(pieceOfUse(*element, holder));
            continue;
        }
        const auto placement =
            element->hasAttribute(QStringLiteral("transform"))
                ? parseSvgTransform(element->attribute(QStringLiteral("transform")))
                : std::nullopt;
        // A transform that could not be read stays in the element's text and is left to whatever
        // draws the document.
        if (!placement) {
            run.push_back(element);
            continue;
        }
        flush();
        pieces.push_back(
            {documentOf({writtenOut(*element, {QStringLiteral("transform")})}, holder), placement});
    }
    flush();
}

SvgRewriter::Piece SvgRewriter::pieceOfUse(const XmlElement& use, const XmlElement& holder) {
    const UsePlacement at = placementOfUse(use, true);
    // Frames use the same few symbols thousands of times: the document of what a use draws is
    // made once for each way it is written, less where it is placed.
    const QStringList apart = at.transform ? QStringList{QStringLiteral("x"), QStringLiteral("y"),
                                                         QStringLiteral("transform")}
                                           : QStringList{};
    // The holder is part of the key because the same use takes other paint elsewhere. Without a
    // readable transform the position is drawn into the art, so x, y and transform then stay in
    // the key. Nothing called below adds to useDocuments_, so the reference holds, and an entry
    // left empty by an exception is made afresh next time.
    QByteArray& svg = useDocuments_[QString::number(quintptr(&holder)) +
                                    startTagWithout(use, apart, QStringLiteral("use"))];
    if (svg.isEmpty()) svg = documentOf({usedArt(use, at, {})}, holder);
    // QTransform applies the left factor first, so x and y move the art inside the use's
    // transform: x of 10 under a scale of 2 puts the art's origin at 20, not 10.
    return {svg,
            at.transform ? QTransform::fromTranslate(at.x, at.y) * *at.transform : QTransform()};
}

// The element as written, less the named attributes (and under another tag, if given), with
// every <use> in it written out as the art it draws.
QString SvgRewriter::writtenOut(const XmlElement& e, const QStringList& dropped, QString tag) {
    if (e.tagName == QStringLiteral("use")) return usedArt(e, placementOfUse(e, false), dropped);
    // Art without a use needs no rebuilding, and with nothing to drop or rename its source text is
    // passed on as it stands.
    if (!holdsUse(e))
        return dropped.isEmpty() && tag.isEmpty() ? e.source.toString()
                                                  : writtenWithout(e, dropped, tag);
    if (tag.isEmpty()) tag = e.tagName;
    QString art = startTagWithout(e, dropped, tag);
    for (const auto& c : e.children) {
        art += writtenOut(*c);
        // Checking after each child stops the growth early, before the whole element has been put
        // together.
        refuseEndlessArt(e, art.size());
    }
    return art + QStringLiteral("</%1>").arg(tag);
}

// Far more art than any screen holds: only uses that nest and repeat, each symbol using the
// next twice, say, ask for more, and they are refused before they fill the memory.
void SvgRewriter::refuseEndlessArt(const XmlElement& e, qsizetype length) const {
    // This is 4,194,304 characters. Art of 100 characters doubled at each of 16 levels of symbols
    // comes to 6,553,600 and is refused.
    constexpr qsizetype kLongestArt = qsizetype(1) << 22;
    if (length > kLongestArt)
        throw LayoutError(
            file_, e,
            QStringLiteral("its art, with every <use> written out, is longer than %1 characters")
                .arg(kLongestArt));
}

SvgRewriter::UsePlacement SvgRewriter::placementOfUse(const XmlElement& use,
                                                      bool readTransform) const {
    QString href = use.attribute(QStringLiteral("href"));
    if (href.isEmpty()) href = use.attribute(QStringLiteral("xlink:href"));
    const XmlElement* symbol = symbols_.value(href.mid(1));
    if (!href.startsWith(QLatin1Char('#')) || !symbol)
        throw LayoutError(file_, use,
                          QStringLiteral("uses \"%1\", which is no <symbol> in <defs>").arg(href));
    bool xOk = true, yOk = true;
    const double x = use.attribute(QStringLiteral("x"), QStringLiteral("0")).toDouble(&xOk);
    const double y = use.attribute(QStringLiteral("y"), QStringLiteral("0")).toDouble(&yOk);
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
        throw LayoutError(file_, use, QStringLiteral("x and y must be numbers"));
    return {symbol, x, y,
            readTransform ? parseSvgTransform(use.attribute(QStringLiteral("transform")))
                          : std::nullopt};
}

// What a <use> draws, as SVG has it: the use's own paint around its symbol's art, which x and
// y move within the use's transform; a transform read into `at` is left out.
QString SvgRewriter::usedArt(const XmlElement& use, const UsePlacement& at,
                             const QStringList& dropped) {
    QStringList left = dropped;
    left << QStringLiteral("href") << QStringLiteral("xlink:href") << QStringLiteral("x")
         << QStringLiteral("y");
    if (at.transform) left << QStringLiteral("transform");
    QString art = symbolArt(*at.symbol);
    // The position is either all in the text or all with the caller. Without a transform in `at`,
    // x and y become an inner group, while a transform attribute stays on the outer one, so the
    // shift happens first. With one, pieceOfUse applies both.
    if (!at.transform && (at.x != 0 || at.y != 0))
        art = QStringLiteral("<g transform=\"translate(%1,%2)\">%3</g>")
                  .arg(QString::number(at.x), QString::number(at.y), art);
    return startTagWithout(use, left, QStringLiteral("g")) + art + QStringLiteral("</g>");
}

const QString& SvgRewriter::symbolArt(const XmlElement& symbol) {
    const auto known = symbolArt_.constFind(&symbol);
    if (known != symbolArt_.constEnd()) return *known;
    // expanding_ holds the symbols being written at this moment, so a symbol that reaches itself,
    // directly or through others, is caught here instead of recursing without end.
    if (expanding_.contains(&symbol))
        throw LayoutError(file_, symbol, QStringLiteral("the symbol uses itself"));
    expanding_.insert(&symbol);
    const QString art =
        writtenOut(symbol, {QStringLiteral("id"), QStringLiteral("viewBox")}, QStringLiteral("g"));
    expanding_.remove(&symbol);
    // The art is stored only when complete. The reference returned points into the cache, and
    // usedArt copies it before another symbol can be added.
    return *symbolArt_.insert(&symbol, art);
}

QByteArray SvgRewriter::documentOf(const QStringList& art, const XmlElement& holder) {
    qsizetype length = 0;
    for (const QString& piece : art) refuseEndlessArt(holder, length += piece.size());
    const QString content = QStringLiteral("<g id=\"content\"") + inheritedBy(holder) +
                            QLatin1Char('>') + art.join(QString()) + QStringLiteral("</g>");
    // The content alone is enough as a key, because the definitions and the outer tag are the same
    // for all documents once the constructor has run.
    QByteArray& svg = documents_[content];
    if (svg.isEmpty())
        svg = (QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" )"
                              R"(baseProfile="tiny">)") +
               defs_ + content + QStringLiteral("</svg>"))
                  .toUtf8();
    return svg;
}

// The paint art keeps from the groups around it, as attributes of its own.
const QString& SvgRewriter::inheritedBy(const XmlElement& holder) {
    const auto known = inherited_.constFind(&holder);
    if (known != inherited_.constEnd()) return *known;
    QString inherited;
    for (const QString& property : kInherited) {
        // The search starts at the holder itself and the nearest value wins: with red on the
        // parent and blue on the grandparent, the art gets red. Paint set on the art itself still
        // overrides it, as this lands on a group around it.
        for (const XmlElement* n = &holder; n; n = n->parent) {
            const QString value = svgPresentation(*n, property);
            if (value.isEmpty()) continue;
            inherited += QStringLiteral(" %1=\"%2\"").arg(property, value.toHtmlEscaped());
            break;
        }
    }
    return *inherited_.insert(&holder, inherited);
}
