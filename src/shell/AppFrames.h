#pragma once

#include <QString>
#include <array>

// Where everything sits on the app timeline. Every move names a label; each label sits on the
// frame whose action belongs to it, so a move both stops there and runs that screen's entry.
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
constexpr int kPictures = 12;
constexpr std::array<int, kPictures> kPage = {121, 133, 144, 157, 170, 183,
                                              195, 205, 215, 227, 239, 251};
constexpr std::array<int, kPictures> kResult = {126, 138, 150, 163, 176, 189,
                                                199, 209, 220, 232, 244, 256};

inline QString pageLabel(int picture) {
    return QStringLiteral("pc_%1").arg(picture);
}
inline QString resultLabel(int picture) {
    return QStringLiteral("hc_%1").arg(picture);
}
inline int pageFrame(int picture) {
    return kPage[size_t(picture - 1)];
}
inline int resultFrame(int picture) {
    return kResult[size_t(picture - 1)];
}

}  // namespace AppFrames
