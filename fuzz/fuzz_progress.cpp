// The progress text, on any bytes: the parse itself, and a slot file holding those bytes
// loaded through the real store and storage. Every value must be the parse of the file's
// text as decoded, whatever else the file holds; no input may crash, hang or leak.

#include <QFont>
#include <QStringDecoder>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ProgressStore.h"
#include "display/TextField.h"
#include "storage/Storage.h"

namespace {

// The store as the title screen holds it: 30 files that start-up created, 30 mirrors.
struct Fixture {
    Storage storage{scratchDirectory() + QStringLiteral("/progress")};
    std::array<std::unique_ptr<TextField>, ProgressStore::kSlots> fields;
    std::unique_ptr<ProgressStore> store;

    Fixture() {
        ProgressStore::Mirrors mirrors{};
        for (int slot = 1; slot <= ProgressStore::kSlots; ++slot) {
            auto& field = fields[size_t(slot - 1)];
            field =
                std::make_unique<TextField>(QStringLiteral("txtp_%1").arg(slot), QFont(),
                                            QColor(Qt::black), TextField::Anchor::Start, QPointF());
            mirrors[size_t(slot - 1)] = field.get();
        }
        store = std::make_unique<ProgressStore>(storage, mirrors);
        store->ensureFiles();
        store->loadProgress();
    }
};

QString shown(const QString& text) {
    return QStringLiteral("\"%1\"").arg(text.left(40).toHtmlEscaped());
}

// Properties any reading of "a leading integer" has, whatever the digits: white space in
// front changes nothing, a letter that is a digit of no base ends the number where it was,
// and the value written back as decimal reads as itself.
void checkParse(const QString& text) {
    const qint32 value = parseProgress(text);
    if (parseProgress(QStringLiteral(" \t") + text) != value)
        invariantBroken("leading white space changed the value", shown(text));
    if (parseProgress(text + QLatin1Char('z')) != value)
        invariantBroken("trailing text changed the value", shown(text));
    if (parseProgress(QString::number(value)) != value)
        invariantBroken("the value does not read back", shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialiseFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    // The first byte picks the slot; the rest is the file.
    const int slot = 1 + data[0] % ProgressStore::kSlots;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // The parse on any text, including what no UTF-8 decoding yields (lone surrogates).
    std::u16string units((size - 1) / 2, u'\0');
    std::memcpy(units.data(), data + 1, units.size() * 2);
    checkParse(QString::fromUtf16(units.data(), qsizetype(units.size())));
    // A byte-order mark is text like any other: the store keeps it, and it is no number.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8(bytes);
    checkParse(decoded);

    // The slot as the title screen loads each one (loading all 30 per input would spend
    // most of the run re-reading the 29 untouched files).
    const QString file = f.storage.pathOf(ProgressStore::fileName(slot));
    writeFile(file, bytes);
    f.store->tampilp(slot);
    if (f.store->txtp(slot).text() != decoded)
        invariantBroken("the mirror does not show the file's text", shown(decoded));
    if (f.store->indeksp(slot) != parseProgress(decoded))
        invariantBroken("the loaded value is not the parse of the file's text", shown(decoded));
    for (int other = 1; other <= ProgressStore::kSlots; ++other)
        if (other != slot && f.store->indeksp(other) != 0)
            invariantBroken("another slot changed", QString::number(other));
    // Back as start-up left it, so each input is judged on its own.
    writeFile(file, QByteArrayLiteral("0"));
    f.store->tampilp(slot);
    return 0;
}
