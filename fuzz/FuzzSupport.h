#pragma once

#include <QByteArray>
#include <QString>

// What every fuzzer process sets up once: an offscreen QGuiApplication (fonts and painting
// need one, and no fuzzer may need a display) and Qt's messages muted, since a fuzzer runs
// millions of inputs and most of them make the code under test log why they are bad. Set
// COLORBOOK_FUZZ_LOG=1 to see the messages again, e.g. when replaying one reproducer.
void initialiseFuzzing();

// A folder of this process's own, for the files the code under test reads.
const QString& scratchDirectory();

// Writes `bytes` as the file `path`, replacing what was there.
void writeFile(const QString& path, const QByteArray& bytes);

// Stops the run on a broken invariant, so libFuzzer keeps the input as a reproducer.
[[noreturn]] void invariantBroken(const char* what, const QString& detail);
