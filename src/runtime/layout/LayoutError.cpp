/*
 * Builds the message of a layout error as file, element and problem in one line; the overload for
 * an XML element first forms its name, then delegates to the text one.
 */
#include "layout/LayoutError.h"

#include "layout/XmlTree.h"

namespace {

QString nameOf(const XmlElement& e) {
    const QString id = e.attribute(QStringLiteral("id"));
    // An empty id counts as none.
    return id.isEmpty() ? QStringLiteral("<%1> on line %2").arg(e.tagName).arg(e.lineNumber)
                        : QStringLiteral("id \"%1\"").arg(id);
}

}  // namespace

LayoutError::LayoutError(const QString& file, const QString& element, const QString& problem)
    : std::runtime_error(QStringLiteral("%1: %2: %3").arg(file, element, problem).toStdString()) {}

LayoutError::LayoutError(const QString& file, const XmlElement& element, const QString& problem)
    : LayoutError(file, nameOf(element), problem) {}
