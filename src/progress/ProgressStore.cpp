#include "ProgressStore.h"

#include <QStringDecoder>
#include <cstdio>
#include <cstdlib>

#include "display/TextField.h"
#include "log/Log.h"
#include "storage/Storage.h"

namespace {

// 0-9 and a-f in either case; anything else is no digit of any base.
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return 99;
}

}  // namespace

qint32 parseProgress(QStringView text) {
    qsizetype at = 0;
    auto isSpace = [](QChar c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < text.size() && isSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int base = 10;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    // Unsigned arithmetic wraps modulo 2^32, as the stored 32-bit value does.
    quint32 value = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at]);
        if (digit >= base) break;
        value = value * quint32(base) + quint32(digit);
    }
    return qint32(negative ? 0u - value : value);
}

ProgressStore::ProgressStore(const Storage& storage, Mirrors mirrors)
    : storage_(storage), mirrors_(mirrors) {}

void ProgressStore::ensureFiles() {
    // A save cut short leaves a temporary file beside the old, intact one.
    storage_.removeLeftovers();
    bool made = false;
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (storage_.exists(fileName(slot))) {
            debugLog(QStringLiteral("data p%1 sudah ada").arg(slot));
            continue;
        }
        QString error;
        // Not synced one by one: thirty waits for the disk would hold up the intro, and a file
        // lost to a power cut is only made again as "0" at the next start.
        if (storage_.create(fileName(slot), QByteArrayLiteral("0"), &error))
            made = true;
        else
            debugLog(QStringLiteral("%1 not created: %2").arg(fileName(slot), error));
    }
    // One wait for all of them, so the folder a first start filled is the folder a later save
    // syncs into.
    QString error;
    if (made && !storage_.syncFolder(&error))
        debugLog(QStringLiteral("the progress folder is not synced: %1").arg(error));
}

void ProgressStore::loadProgress() {
    for (int slot = 1; slot <= kSlots; ++slot) tampilp(slot);
}

void ProgressStore::tampilp(int slot) {
    QString error;
    bool lacking = false;
    const auto bytes = storage_.readAll(fileName(slot), &error, &lacking);
    if (!bytes) debugLog(QStringLiteral("%1 not read: %2").arg(fileName(slot), error));
    // Short of file handles or memory, the file may well hold a completion: the slot keeps
    // what the last load showed. With none before, the app ends in one line rather than
    // show a picture that may be done as not done (the program makes sure of its handles at
    // its start, so this takes something else using them up).
    if (!bytes && lacking) {
        if (loaded_[size_t(slot - 1)]) return;
        std::fprintf(stderr, "colorbook: %s cannot be read: %s\n", qPrintable(fileName(slot)),
                     qPrintable(error));
        std::fflush(stderr);
        std::_Exit(1);
    }
    loaded_[size_t(slot - 1)] = true;
    // A file unreadable for what it is counts as a picture not yet completed; the other
    // slots load on. A byte-order mark is text like any other: kept in the mirror, it is no
    // number.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    txtp(slot).setText(bytes ? QString(utf8(*bytes)) : QString());
    indeksp_[size_t(slot - 1)] = parseProgress(txtp(slot).text());
}

void ProgressStore::simpanp(int slot) {
    QString error;
    if (!storage_.write(fileName(slot), txtp(slot).text().toUtf8(), &error))
        debugLog(QStringLiteral("%1 not saved: %2").arg(fileName(slot), error));
}

void ProgressStore::markCompleted(int picture) {
    indeksp_[size_t(picture - 1)] = 1;
    txtp(picture).setText(QString::number(indeksp(picture)));
    simpanp(picture);
}
