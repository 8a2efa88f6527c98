#include "layout/XmlTree.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView owned(XmlElement& e, QStringView text) {
    if (text.isNull()) return {};
    e.ownValues.push_back(text.toString());
    return e.ownValues.back();
}

// Reads the attributes of the start tag at `begin` from the source, where the reader has
// accepted it: a value that spells what the reader gives stays a view of the source, so most
// elements copy no attribute. Returns where the tag ends, its '>'. The reader's own attributes
// are copied instead whenever the two do not agree (attributes a DTD adds, say).
qsizetype takeAttributes(QStringView source, qsizetype begin, const QXmlStreamAttributes& given,
                         XmlElement& e) {
    const qsizetype size = source.size();
    auto atEnd = [&](qsizetype i) { return i >= size; };
    qsizetype i = std::max<qsizetype>(begin, 0) + 1;
    while (!atEnd(i) && !isSpace(source[i]) && source[i] != u'/' && source[i] != u'>') ++i;
    e.attributes.reserve(size_t(given.size()));
    qsizetype next = 0;
    bool agree = true;
    for (;;) {
        while (!atEnd(i) && isSpace(source[i])) ++i;
        if (atEnd(i) || source[i] == u'/' || source[i] == u'>') break;
        const qsizetype nameBegin = i;
        while (!atEnd(i) && !isSpace(source[i]) && source[i] != u'=') ++i;
        const QStringView name = source.mid(nameBegin, i - nameBegin);
        while (!atEnd(i) && isSpace(source[i])) ++i;
        if (atEnd(i) || source[i] != u'=') {
            agree = false;
            break;
        }
        ++i;
        while (!atEnd(i) && isSpace(source[i])) ++i;
        if (atEnd(i) || (source[i] != u'"' && source[i] != u'\'')) {
            agree = false;
            break;
        }
        const qsizetype valueBegin = i + 1;
        i = source.indexOf(source[i], valueBegin);
        if (i < 0) {
            agree = false;
            break;
        }
        const QStringView value = source.mid(valueBegin, i - valueBegin);
        ++i;
        // Namespace declarations are no attributes of the element.
        if (name == u"xmlns" || name.startsWith(u"xmlns:")) continue;
        if (next == given.size() || given[next].qualifiedName() != name) {
            agree = false;
            break;
        }
        const QStringView decoded = given[next++].value();
        e.attributes.push_back({name, decoded.isNull()   ? QStringView()
                                      : value == decoded ? value
                                                         : owned(e, decoded)});
    }
    if (agree && !atEnd(i) && source[i] == u'/') ++i;
    if (!agree || next != given.size() || atEnd(i) || source[i] != u'>') {
        e.attributes.clear();
        e.ownValues.clear();
        for (const QXmlStreamAttribute& a : given)
            e.attributes.push_back({owned(e, a.qualifiedName()), owned(e, a.value())});
        return source.indexOf(QLatin1Char('>'), begin);
    }
    return i;
}

}  // namespace

QString XmlElement::attribute(const QString& name, const QString& fallback) const {
    const QStringView value = attributeView(name);
    return value.isNull() ? fallback : value.toString();
}

QStringView XmlElement::attributeView(QStringView name) const {
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName == name) return a.value;
    return {};
}

std::unique_ptr<XmlElement> parseXml(const QString& source, QString* error, qint64* line) {
    // The reader's offsets land anywhere within a tag (it reads ahead by a character or two),
    // so each element's extent is settled on the text itself: a start tag runs from its '<'
    // to the '>' after its attributes, an end tag from its "</" to its '>'.
    struct Span {
        XmlElement* element;
        qint64 begin, innerBegin, innerEnd, end;
    };
    QXmlStreamReader reader(source);
    std::unique_ptr<XmlElement> root;
    std::vector<Span> spans;
    std::vector<size_t> open;
    QHash<QStringView, QString> tagNames;  // each name once, shared by its elements
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qint64 at = std::max<qint64>(0, reader.characterOffset() - 1);
        if (token == QXmlStreamReader::StartElement) {
            auto element = std::make_unique<XmlElement>();
            auto name = tagNames.constFind(reader.name());
            if (name == tagNames.constEnd()) {
                const QString copy = reader.name().toString();
                name = tagNames.insert(copy, copy);
            }
            element->tagName = *name;
            element->lineNumber = reader.lineNumber();
            XmlElement* raw = element.get();
            if (open.empty()) {
                root = std::move(element);
            } else {
                XmlElement* parent = spans[open.back()].element;
                raw->parent = parent;
                parent->text.clear();
                parent->children.push_back(std::move(element));
            }
            const qint64 begin = source.lastIndexOf(QLatin1Char('<'), at);
            const qint64 close = takeAttributes(source, begin, reader.attributes(), *raw);
            open.push_back(spans.size());
            spans.push_back({raw, begin, close + 1, close + 1, close + 1});
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            Span& span = spans[open.back()];
            const bool selfClosing = source.at(span.innerBegin - 2) == QLatin1Char('/');
            if (!selfClosing) {
                span.innerEnd = source.lastIndexOf(QStringLiteral("</"), at);
                span.end = source.indexOf(QLatin1Char('>'), span.innerEnd) + 1;
            }
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            XmlElement& element = *spans[open.back()].element;
            if (element.children.empty()) element.text += reader.text();
        }
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        *line = reader.lineNumber();
        return nullptr;
    }
    const QStringView all(source);
    for (const Span& span : spans) {
        span.element->source = all.mid(span.begin, span.end - span.begin);
        span.element->inner = all.mid(span.innerBegin, span.innerEnd - span.innerBegin);
    }
    return root;
}
