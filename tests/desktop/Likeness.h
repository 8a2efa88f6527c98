#pragma once

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "Harness.h"

// How much a picture the program showed looks like what the harness draws of the same
// screen: the share of pixels (every fourth of every fourth row) within a small distance, 1
// for the same picture, well under 0.9 for another screen. Rasters, text and timing differ by
// a few pixels between the two, never by a screen.
inline double likeness(const QImage& seen, const QImage& expected) {
    if (seen.size() != expected.size()) return 0;
    int alike = 0, all = 0;
    for (int y = 0; y < seen.height(); y += 4)
        for (int x = 0; x < seen.width(); x += 4) {
            const QColor a = seen.pixelColor(x, y), b = expected.pixelColor(x, y);
            alike += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                               std::abs(a.blue() - b.blue())}) <= 40;
            ++all;
        }
    return double(alike) / all;
}

// What the harness's app shows now, drawn at `size`.
inline QImage drawn(Harness& h, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    h.stage().render(painter, size);
    return image;
}
