/*
 * Reads a transform list from left to right, multiplying each step into one matrix. svgNumber()
 * checks every argument, and one bad number, unknown kind or wrong count discards the whole list
 * rather than giving a partial result.
 */
#include "layout/SvgTransform.h"

#include <charconv>
#include <cmath>

namespace {

// A number as SVG writes it, all of `text`.
std::optional<double> svgNumber(QStringView text) {
    char digits[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof digits)) return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127) return std::nullopt;
        digits[i] = char(text[i].unicode());
    }
    // from_chars() takes no leading plus sign, so it is stepped over.
    const char* begin = digits + (digits[0] == '+' ? 1 : 0);
    const char* end = digits + text.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Rejects trailing text such as the unit in 12px, and the infinities and NaN that from_chars()
    // accepts.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<QTransform> parseSvgTransform(QStringView text) {
    auto isGap = [](QChar c) { return c.isSpace() || c == QLatin1Char(','); };
    QTransform result;
    qsizetype at = 0;
    for (;;) {
        while (at < text.size() && isGap(text[at])) ++at;
        // Empty or blank text ends here at once, as the identity and not as a failure.
        if (at == text.size()) return result;
        const qsizetype open = text.indexOf(QLatin1Char('('), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (close < 0) return std::nullopt;
        const QStringView kind = text.mid(at, open - at).trimmed();
        double n[6];
        size_t count = 0;
        for (qsizetype i = open + 1; i < close;) {
            while (i < close && isGap(text[i])) ++i;
            if (i == close) break;
            qsizetype end = i;
            while (end < close && !isGap(text[end])) ++end;
            // A seventh number is refused before it could be stored past the end of n.
            const auto number = count < 6 ? svgNumber(text.mid(i, end - i)) : std::nullopt;
            if (!number) return std::nullopt;
            n[count++] = *number;
            i = end;
        }
        at = close + 1;
        if (kind == u"translate" && (count == 1 || count == 2)) {
            // QTransform puts each new step before the earlier ones: translate(10) scale(2) takes
            // x = 1 to 2, then to 12.
            result.translate(n[0], count == 2 ? n[1] : 0);
        } else if (kind == u"scale" && (count == 1 || count == 2)) {
            result.scale(n[0], count == 2 ? n[1] : n[0]);
        } else if (kind == u"rotate" && (count == 1 || count == 3)) {
            // Turns about the given centre, which itself stays put: with rotate(90 10 0) the point
            // (10, 0) goes to the origin, turns there and comes back.
            if (count == 3) result.translate(n[1], n[2]);
            result.rotate(n[0]);
            if (count == 3) result.translate(-n[1], -n[2]);
        } else if (kind == u"matrix" && count == 6) {
            // Multiplied from the left to match what translate(), scale() and rotate() do.
            result = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]) * result;
        } else {
            return std::nullopt;
        }
    }
}
