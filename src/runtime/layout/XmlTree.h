#pragma once

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// An attribute as the document gives it: its qualified name and its value, entities replaced.
struct XmlAttribute {
    QStringView qualifiedName;
    QStringView value;
};

// A light element tree of an XML document, read in one streaming pass. Each element keeps
// views of its own source text, so plain parts can be passed on exactly as written without
// being serialised again; its attributes are views of that text too, unless entities or line
// breaks in a value make the value the document gives differ from what it spells.
struct XmlElement {
    QString tagName;
    std::vector<XmlAttribute> attributes;
    const XmlElement* parent = nullptr;
    std::vector<std::unique_ptr<XmlElement>> children;
    QString text;  // character data directly inside an element that holds no other element
    qint64 lineNumber = 0;
    QStringView source;  // the element as written, tags included
    QStringView inner;   // what lies between its tags

    QString attribute(const QString& name, const QString& fallback = {}) const;
    // The attribute's value without a copy; null when there is no such attribute.
    QStringView attributeView(QStringView name) const;
    bool hasAttribute(QStringView name) const { return !attributeView(name).isNull(); }

    std::vector<QString> ownValues;  // the values that are no views of the source
};

// Parses a whole document; the tree's views point into `source`, which must outlive it. On
// malformed XML no tree, and `error` and `line` say what and where.
std::unique_ptr<XmlElement> parseXml(const QString& source, QString* error, qint64* line);
