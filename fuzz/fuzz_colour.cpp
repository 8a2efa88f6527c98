// Colour texts: the text a swatch tap reads from the real palette art at any point, and the
// tint any text stands for. Both sides must agree on the form "lower-case hex, no prefix, no
// leading zeros", and a tint is always a 24-bit colour.

#include <fuzzer/FuzzedDataProvider.h>
#include <QRegularExpression>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "FuzzSupport.h"
#include "Palette.h"
#include "ShadeSampling.h"
#include "display/DisplayObject.h"
#include "layout/Layout.h"

namespace {

const QRegularExpression& colourTextForm() {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("0|[1-9a-f][0-9a-f]{0,5}")));
    return form;
}

const QRegularExpression& hexDigitsOnly() {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]+")));
    return form;
}

QString shown(const QString& text) {
    return QStringLiteral("\"%1\"").arg(text.left(40).toHtmlEscaped());
}

// Mostly on or near the swatch (about 84x70), sometimes any double at all: huge, NaN and
// infinite included.
double coordinate(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        const auto bits = input.ConsumeIntegral<uint64_t>();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        return any;
    }
    return input.ConsumeIntegralInRange(-20, 120) + input.ConsumeProbability<double>();
}

void checkTint(const ColorText& color) {
    const QRgb tint = tintOf(color);
    if (tint > 0xffffffu) invariantBroken("a tint beyond 24 bits", shown(color.value_or("-")));
    if (!color) {
        if (tint != 0) invariantBroken("no colour is not black", QString::number(tint, 16));
        return;
    }
    // Plain hex digits are read as one number: its low 24 bits, or black if it overflows
    // the 32 bits the value is read into.
    if (hexDigitsOnly().match(*color).hasMatch()) {
        quint64 value = 0;
        for (QChar c : *color) {
            value = value * 16 + quint64(QString(c).toUInt(nullptr, 16));
            if (value > 0xffffffffu) break;
        }
        const uint expected = value > 0xffffffffu ? 0u : uint(value) & 0xffffffu;
        if (tint != expected) invariantBroken("hex digits read wrong", shown(*color));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Layout palette =
        Layout::load(QStringLiteral(COLORBOOK_LAYOUTS_DIR "/palette.svg"));
    FuzzedDataProvider input(data, size);

    // A tap on one of the 48 swatches, anywhere: a real tap lands inside, but the sampled
    // point is whatever the pointer mapped to.
    const int shade = input.ConsumeIntegralInRange(1, Palette::kShades);
    const double x = coordinate(input);
    const double y = coordinate(input);
    const DisplayObject& swatch =
        palette.get<Clip>(QStringLiteral("sw/") + Palette::swatchName(shade));
    const QString sampled = getcolor(swatch, QPointF(x, y));
    if (!colourTextForm().match(sampled).hasMatch())
        invariantBroken("a sampled colour is not colour text", shown(sampled));
    // Pixels are picked by truncation, so a point just left of or above the swatch still
    // reads its first column or row.
    const double column = std::trunc(x), row = std::trunc(y);
    const bool inside =
        column >= 0 && row >= 0 && column < int(swatch.width()) && row < int(swatch.height());
    if (!inside && sampled != QStringLiteral("0"))
        invariantBroken("a point outside the swatch is not black", shown(sampled));
    if (tintOf(sampled) != sampled.toUInt(nullptr, 16))
        invariantBroken("a sampled colour does not tint as itself", shown(sampled));

    // Any text, as if it had been stored as the current colour.
    const bool chosen = input.ConsumeBool();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    checkTint(chosen ? ColorText(QString::fromUtf8(rest.data(), qsizetype(rest.size())))
                     : std::nullopt);
    return 0;
}
