#pragma once

#include <QString>

// The sound library's file, checked before anything of it is mapped: a regular file (opened
// without waiting, so a pipe in its place is refused at once), no larger than kMostBytes, a
// whole ELF shared object of this machine (every part its headers name lies inside the file,
// so a truncated copy is refused rather than faulting in the loader) holding this build's
// mark. Returns a descriptor open on the checked file, or -1 and `error`.
int openSoundLibraryFile(const QString& path, QString* error);

inline constexpr qint64 kMostSoundLibraryBytes = 64 << 20;
