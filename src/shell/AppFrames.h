#pragma once

#include <QString>

#include "PictureCatalogue.h"

// Where everything sits on the app timeline. Every move names a label; each label sits on the
// frame whose action belongs to it, so a move both stops there and runs that screen's entry.
// The pictures' own frames are in the catalogue.
namespace AppFrames {

constexpr int kTotal = 565;
constexpr int kIntroLast = 99;
constexpr int kTitle = 100;
constexpr int kSelection1 = 106;
constexpr int kSelection2 = 111;
constexpr int kLoading1 = 276;
constexpr int kLoading1Last = 420;
constexpr int kLoading2 = 421;
constexpr int kLoading2Last = 565;

// Frame ticks from the move to an interlude's label to its selection screen.
constexpr int kInterludeTicks = kLoading1Last - kLoading1;
static_assert(kLoading2Last - kLoading2 == kInterludeTicks);

// Every picture's page and result screen stand between the selection screens and the first
// interlude, where no other screen is.
static_assert(PictureCatalogue::kEntries.front().pageFrame > kSelection2);
static_assert(PictureCatalogue::kEntries.back().resultFrame < kLoading1);

inline QString pageLabel(int picture) {
    return QStringLiteral("pc_%1").arg(picture);
}
inline QString resultLabel(int picture) {
    return QStringLiteral("hc_%1").arg(picture);
}
constexpr int pageFrame(int picture) {
    return PictureCatalogue::entry(picture).pageFrame;
}
constexpr int resultFrame(int picture) {
    return PictureCatalogue::entry(picture).resultFrame;
}

}  // namespace AppFrames
