#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <memory>
#include <vector>

// A light element tree of an XML document, read in one streaming pass. Each element keeps
// views of its own source text, so plain parts can be passed on exactly as written without
// being serialised again.
struct XmlElement {
    QString tagName;
    QXmlStreamAttributes attributes;
    const XmlElement* parent = nullptr;
    std::vector<std::unique_ptr<XmlElement>> children;
    QString text;  // character data directly inside
    qint64 lineNumber = 0;
    QStringView source;  // the element as written, tags included
    QStringView inner;   // what lies between its tags

    QString attribute(const QString& name, const QString& fallback = {}) const;
    // The attribute's value without a copy; null when there is no such attribute.
    QStringView attributeView(const QString& name) const { return attributes.value(name); }
    bool hasAttribute(const QString& name) const { return attributes.hasAttribute(name); }
};

// Parses a whole document; the tree's views point into `source`, which must outlive it. On
// malformed XML no tree, and `error` and `line` say what and where.
std::unique_ptr<XmlElement> parseXml(const QString& source, QString* error, qint64* line);
