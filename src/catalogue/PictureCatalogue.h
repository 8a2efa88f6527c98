#pragma once

#include <QString>
#include <array>
#include <string_view>

// The fixed data of the twelve pictures. Every screen, the timeline and the ad counters take
// their per-picture values from here; apart from these values the twelve pictures behave
// identically. Adding a picture is one entry here and its artwork.
namespace PictureCatalogue {

enum class AdSlot { None, Slot1a, Slot2a };

// A coloring page holds the region clips a1 to a21 and no more.
constexpr int kMostRegions = 21;
// Shade numbers run from 1 to 48: the palette's six pencils of eight shades.
constexpr int kHighestShade = 48;

struct Entry {
    int picture;
    int selectionScreen;  // 1: "pilih1", 2: "pilih2"
    int pageFrame;        // the app timeline frame of "pc_<picture>"
    int resultFrame;      // the app timeline frame of "hc_<picture>"
    int regionCount;
    std::array<int, kMostRegions> answerKey;  // shade numbers of regions a1..aR; 0 beyond R
    int wrongCheckPeriod;                     // 0: failed checks are not counted
    AdSlot checkFailedSlot;
    AdSlot backSlot;              // the page's back button shows this slot's interstitial
    std::string_view backTarget;  // and then moves here
    AdSlot nextSlot;              // the result screen's next button shows this one's
    std::string_view nextTarget;  // and then moves here

    constexpr int progressSlot() const { return picture; }
    constexpr int expectedShade(int region) const { return answerKey[size_t(region - 1)]; }
};

using enum AdSlot;

// clang-format off
constexpr std::array kEntries = {
    Entry{.picture = 1, .selectionScreen = 1, .pageFrame = 121, .resultFrame = 126,
          .regionCount = 16,
          .answerKey = {30, 4, 9, 3, 30, 39, 31, 30, 9, 4, 3, 9, 3, 4, 9, 3},
          .wrongCheckPeriod = 3, .checkFailedSlot = Slot1a,
          .backSlot = None, .backTarget = "loading1",
          .nextSlot = Slot1a, .nextTarget = "loading1"},
    Entry{.picture = 2, .selectionScreen = 1, .pageFrame = 133, .resultFrame = 138,
          .regionCount = 8,
          .answerKey = {37, 37, 6, 13, 33, 37, 13, 2},
          .wrongCheckPeriod = 2, .checkFailedSlot = Slot1a,
          .backSlot = Slot1a, .backTarget = "loading1",
          .nextSlot = Slot1a, .nextTarget = "loading1"},
    Entry{.picture = 3, .selectionScreen = 1, .pageFrame = 144, .resultFrame = 150,
          .regionCount = 18,
          .answerKey = {11, 5, 15, 11, 4, 1, 11, 11, 15, 4, 3, 3, 33, 15, 11, 10, 15, 15},
          .wrongCheckPeriod = 2, .checkFailedSlot = Slot1a,
          .backSlot = None, .backTarget = "loading1",
          .nextSlot = Slot1a, .nextTarget = "loading1"},
    Entry{.picture = 4, .selectionScreen = 1, .pageFrame = 157, .resultFrame = 163,
          .regionCount = 15,
          .answerKey = {35, 39, 6, 21, 9, 31, 39, 1, 2, 14, 39, 9, 21, 9, 31},
          .wrongCheckPeriod = 2, .checkFailedSlot = Slot1a,
          .backSlot = Slot1a, .backTarget = "loading1",
          .nextSlot = Slot1a, .nextTarget = "loading1"},
    // Picture 5's back button returns to its selection screen at once, without the interlude.
    Entry{.picture = 5, .selectionScreen = 1, .pageFrame = 170, .resultFrame = 176,
          .regionCount = 18,
          .answerKey = {12, 38, 40, 12, 16, 16, 4, 38, 40, 39, 40, 40, 2, 21, 9, 3, 30, 38},
          .wrongCheckPeriod = 2, .checkFailedSlot = Slot1a,
          .backSlot = None, .backTarget = "pilih1",
          .nextSlot = Slot1a, .nextTarget = "loading1"},
    // Picture 6's back button leads on to the second selection screen.
    Entry{.picture = 6, .selectionScreen = 1, .pageFrame = 183, .resultFrame = 189,
          .regionCount = 10,
          .answerKey = {33, 34, 33, 34, 16, 1, 3, 3, 34, 33},
          .wrongCheckPeriod = 2, .checkFailedSlot = Slot1a,
          .backSlot = None, .backTarget = "pilih2",
          .nextSlot = Slot1a, .nextTarget = "loading1"},
    Entry{.picture = 7, .selectionScreen = 2, .pageFrame = 195, .resultFrame = 199,
          .regionCount = 21,
          .answerKey = {25, 36, 25, 36, 25, 40, 40, 36, 37, 37, 25, 36, 36, 28, 33, 5, 35, 28, 33,
                        5, 35},
          .wrongCheckPeriod = 0, .checkFailedSlot = None,
          .backSlot = None, .backTarget = "loading2",
          .nextSlot = Slot2a, .nextTarget = "loading2"},
    Entry{.picture = 8, .selectionScreen = 2, .pageFrame = 205, .resultFrame = 209,
          .regionCount = 14,
          .answerKey = {4, 25, 25, 40, 40, 25, 33, 25, 4, 33, 20, 29, 2, 4},
          .wrongCheckPeriod = 0, .checkFailedSlot = None,
          .backSlot = Slot2a, .backTarget = "loading2",
          .nextSlot = Slot2a, .nextTarget = "loading2"},
    Entry{.picture = 9, .selectionScreen = 2, .pageFrame = 215, .resultFrame = 220,
          .regionCount = 19,
          .answerKey = {37, 36, 36, 37, 36, 37, 40, 40, 2, 39, 39, 33, 37, 36, 27, 29, 2, 9, 1},
          .wrongCheckPeriod = 0, .checkFailedSlot = None,
          .backSlot = None, .backTarget = "loading2",
          .nextSlot = Slot2a, .nextTarget = "loading2"},
    Entry{.picture = 10, .selectionScreen = 2, .pageFrame = 227, .resultFrame = 232,
          .regionCount = 17,
          .answerKey = {1, 10, 39, 10, 6, 39, 21, 29, 40, 40, 39, 39, 10, 29, 2, 10, 21},
          .wrongCheckPeriod = 0, .checkFailedSlot = None,
          .backSlot = None, .backTarget = "loading2",
          .nextSlot = Slot2a, .nextTarget = "loading2"},
    Entry{.picture = 11, .selectionScreen = 2, .pageFrame = 239, .resultFrame = 244,
          .regionCount = 16,
          .answerKey = {11, 3, 15, 11, 13, 34, 35, 39, 40, 15, 3, 1, 1, 2, 3, 6},
          .wrongCheckPeriod = 0, .checkFailedSlot = None,
          .backSlot = None, .backTarget = "loading2",
          .nextSlot = Slot2a, .nextTarget = "loading2"},
    Entry{.picture = 12, .selectionScreen = 2, .pageFrame = 251, .resultFrame = 256,
          .regionCount = 18,
          .answerKey = {37, 36, 16, 2, 36, 37, 16, 7, 21, 20, 30, 28, 10, 15, 39, 37, 35, 36},
          .wrongCheckPeriod = 0, .checkFailedSlot = None,
          .backSlot = None, .backTarget = "loading2",
          .nextSlot = Slot2a, .nextTarget = "loading2"},
};
// clang-format on

constexpr int kPictures = int(kEntries.size());

constexpr const Entry& entry(int picture) {
    return kEntries[size_t(picture - 1)];
}

// What the rest of the app relies on, checked as the table is compiled.
namespace checks {

constexpr bool numberedWithoutGaps() {
    for (int n = 1; n <= kPictures; ++n)
        if (entry(n).picture != n) return false;
    return true;
}

// Regions a1..aR each expect a shade 1..48, and the key holds nothing beyond R.
constexpr bool keysFitTheirRegions() {
    for (const Entry& e : kEntries) {
        if (e.regionCount < 1 || e.regionCount > kMostRegions) return false;
        for (int k = 1; k <= kMostRegions; ++k) {
            const int shade = e.expectedShade(k);
            if (k <= e.regionCount ? shade < 1 || shade > kHighestShade : shade != 0) return false;
        }
    }
    return true;
}

// Each page comes before its result screen, and both before the next picture's page, so a
// label never lands on another screen's frame.
constexpr bool framesInPictureOrder() {
    int last = 0;
    for (const Entry& e : kEntries) {
        if (e.pageFrame <= last || e.resultFrame <= e.pageFrame) return false;
        last = e.resultFrame;
    }
    return true;
}

// The first screen offers the first pictures, the second the rest.
constexpr bool screensInPictureOrder() {
    int screen = 1;
    for (const Entry& e : kEntries) {
        if (e.selectionScreen < screen || e.selectionScreen > 2) return false;
        screen = e.selectionScreen;
    }
    return true;
}

constexpr bool failedChecksCountedWhereTheyShowAnAdvert() {
    for (const Entry& e : kEntries)
        if ((e.wrongCheckPeriod > 0) != (e.checkFailedSlot != None)) return false;
    return true;
}

static_assert(numberedWithoutGaps());
static_assert(keysFitTheirRegions());
static_assert(framesInPictureOrder());
static_assert(screensInPictureOrder());
static_assert(failedChecksCountedWhereTheyShowAnAdvert());

}  // namespace checks

inline QString label(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace PictureCatalogue
