/*
 * Builds the element tree in one pass and notes where each element begins and ends in the source
 * text. A stack of open elements gives each new one its parent and each piece of text its owner.
 * The views into the source are set only after the whole document has parsed without error.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>

QString XmlElement::attribute(const QString& name, const QString& fallback) const {
    // An attribute that is present but empty gives the empty text, not the fallback.
    return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
}

std::unique_ptr<XmlElement> parseXml(const QString& source, QString* error, qint64* line) {
    // The reader's offsets land anywhere within a tag (it reads ahead by a character or two),
    // so each element's extent is settled on the text itself: a start tag runs from its '<'
    // to the first '>', an end tag from its "</" to its '>'.
    struct Span {
        XmlElement* element;
        qint64 begin, innerBegin, innerEnd, end;
    };
    QXmlStreamReader reader(source);
    std::unique_ptr<XmlElement> root;
    std::vector<Span> spans;
    // Indices into spans rather than pointers, because spans may move its elements as it grows.
    std::vector<size_t> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // One step back keeps the backward search off the next tag: in "<a><b/></a>" the offset
        // after the first tag is 3, already the '<' of b, while a search from 2 finds 0.
        const qint64 at = std::max<qint64>(0, reader.characterOffset() - 1);
        if (token == QXmlStreamReader::StartElement) {
            auto element = std::make_unique<XmlElement>();
            element->tagName = reader.name().toString();
            element->attributes = reader.attributes();
            element->lineNumber = reader.lineNumber();
            XmlElement* raw = element.get();
            if (open.empty()) {
                root = std::move(element);
            } else {
                XmlElement* parent = spans[open.back()].element;
                raw->parent = parent;
                parent->children.push_back(std::move(element));
            }
            const qint64 begin = source.lastIndexOf(QLatin1Char('<'), at);
            const qint64 close = source.indexOf(QLatin1Char('>'), begin);
            open.push_back(spans.size());
            // All three ends start just past the '>', which is already right for a self-closing
            // element: its inner part is empty.
            spans.push_back({raw, begin, close + 1, close + 1, close + 1});
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            Span& span = spans[open.back()];
            // innerBegin - 2 is the character before the '>'.
            const bool selfClosing = source.at(span.innerBegin - 2) == QLatin1Char('/');
            if (!selfClosing) {
                span.innerEnd = source.lastIndexOf(QStringLiteral("</"), at);
                span.end = source.indexOf(QLatin1Char('>'), span.innerEnd) + 1;
            }
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            // Child elements split the text into several tokens, so it is appended, not assigned.
            spans[open.back()].element->text += reader.text();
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
