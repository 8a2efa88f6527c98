#pragma once

#include <QString>
#include <stdexcept>

struct XmlElement;

// A layout that cannot be used: names the file and the element at fault.
class LayoutError : public std::runtime_error {
public:
    LayoutError(const QString& file, const QString& element, const QString& problem);
    // The element by its id, or by its tag and line when it has none.
    LayoutError(const QString& file, const XmlElement& element, const QString& problem);
};
