#pragma once

#include <QString>
#include <QStringView>
#include <array>

class Storage;
class TextField;

// The integer at the start of a progress text: optional white space and sign, then decimal
// digits, or hexadecimal after 0x; anything after is ignored; no digits give 0; wraps to
// 32 bits.
qint32 parseProgress(QStringView text);

// Which pictures are completed, across runs: 30 slots, each a file "pN.txt" in the app's
// private folder, a text mirror on the title screen and a value in memory. Slot N belongs to
// picture N for N up to 12; the others are kept as they always were.
class ProgressStore {
public:
    static constexpr int kSlots = 30;
    using Mirrors = std::array<TextField*, kSlots>;

    ProgressStore(const Storage& storage, Mirrors mirrors);

    static QString fileName(int slot) { return QStringLiteral("p%1.txt").arg(slot); }

    // Start-up: every slot's file exists afterwards; a missing one starts as "0".
    void ensureFiles();
    // Title screen entry: tampilp for every slot, in slot order.
    void loadProgress();
    void tampilp(int slot);
    void simpanp(int slot);
    void markCompleted(int picture);

    qint32 indeksp(int slot) const { return indeksp_[size_t(slot - 1)]; }
    TextField& txtp(int slot) const { return *mirrors_[size_t(slot - 1)]; }

private:
    const Storage& storage_;
    Mirrors mirrors_;
    std::array<qint32, kSlots> indeksp_{};
    std::array<bool, kSlots> loaded_{};  // read at least once
};
