#pragma once

#include <QStringView>
#include <QTransform>
#include <optional>

// An SVG transform list (translate, scale, rotate, matrix) as one matrix, each step applying
// in the coordinates the earlier ones set up; no value for anything else. Read by hand rather
// than by regular expression: animations hold thousands of them.
std::optional<QTransform> parseSvgTransform(QStringView text);
