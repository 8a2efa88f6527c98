/*
 * Holds one compile-time row per picture and finds it by picture number. entry() turns the number
 * into a position in kEntries, so the rows must stay in picture order. The selection and result
 * screens take screen placement, progress slots and move targets from these rows, and label()
 * turns a stored target into the QString a move takes.
 */
#pragma once

#include <QString>
#include <array>
#include <string_view>

// The fixed data of the twelve pictures. Every screen reads its per-picture values from here;
// apart from these values the twelve pictures behave identically.
namespace PictureCatalogue {

enum class AdSlot { None, Slot1a, Slot2a };

constexpr int kPictures = 12;
// Sizes every answer key: picture 7 fills all 21 places, and a longer key would not compile.
constexpr int kMostRegions = 21;

// kEntries fills these fields by position, so adding or moving a field means changing all twelve
// rows with it.
struct Entry {
    int picture;
    int selectionScreen;  // 1: "pilih1", 2: "pilih2"
    int regionCount;
    std::array<int, kMostRegions> answerKey;  // shade numbers of regions a1..aR; 0 beyond R
    int wrongCheckPeriod;                     // 0: failed checks are not counted
    AdSlot checkFailedSlot;
    AdSlot backSlot;
    std::string_view backTarget;
    AdSlot nextSlot;
    std::string_view nextTarget;

    int progressSlot() const { return picture; }
    // Regions count from 1: for picture 1, region 3 reads answerKey[2], which is shade 9. Region 0
    // would wrap to a huge index.
    int expectedShade(int region) const { return answerKey[size_t(region - 1)]; }
};

using enum AdSlot;

// Places a key does not list are set to 0 by the language: picture 2 lists 8 shades, so its other
// 13 places read 0.
constexpr std::array<Entry, kPictures> kEntries = {{
    {1,
     1,
     16,
     {30, 4, 9, 3, 30, 39, 31, 30, 9, 4, 3, 9, 3, 4, 9, 3},
     3,
     Slot1a,
     None,
     "loading1",
     Slot1a,
     "loading1"},
    {2, 1, 8, {37, 37, 6, 13, 33, 37, 13, 2}, 2, Slot1a, Slot1a, "loading1", Slot1a, "loading1"},
    {3,
     1,
     18,
     {11, 5, 15, 11, 4, 1, 11, 11, 15, 4, 3, 3, 33, 15, 11, 10, 15, 15},
     2,
     Slot1a,
     None,
     "loading1",
     Slot1a,
     "loading1"},
    {4,
     1,
     15,
     {35, 39, 6, 21, 9, 31, 39, 1, 2, 14, 39, 9, 21, 9, 31},
     2,
     Slot1a,
     Slot1a,
     "loading1",
     Slot1a,
     "loading1"},
    {5,
     1,
     18,
     {12, 38, 40, 12, 16, 16, 4, 38, 40, 39, 40, 40, 2, 21, 9, 3, 30, 38},
     2,
     Slot1a,
     None,
     "pilih1",
     Slot1a,
     "loading1"},
    {6,
     1,
     10,
     {33, 34, 33, 34, 16, 1, 3, 3, 34, 33},
     2,
     Slot1a,
     None,
     "pilih2",
     Slot1a,
     "loading1"},
    {7,
     2,
     21,
     {25, 36, 25, 36, 25, 40, 40, 36, 37, 37, 25, 36, 36, 28, 33, 5, 35, 28, 33, 5, 35},
     0,
     None,
     None,
     "loading2",
     Slot2a,
     "loading2"},
    {8,
     2,
     14,
     {4, 25, 25, 40, 40, 25, 33, 25, 4, 33, 20, 29, 2, 4},
     0,
     None,
     Slot2a,
     "loading2",
     Slot2a,
     "loading2"},
    {9,
     2,
     19,
     {37, 36, 36, 37, 36, 37, 40, 40, 2, 39, 39, 33, 37, 36, 27, 29, 2, 9, 1},
     0,
     None,
     None,
     "loading2",
     Slot2a,
     "loading2"},
    {10,
     2,
     17,
     {1, 10, 39, 10, 6, 39, 21, 29, 40, 40, 39, 39, 10, 29, 2, 10, 21},
     0,
     None,
     None,
     "loading2",
     Slot2a,
     "loading2"},
    {11,
     2,
     16,
     {11, 3, 15, 11, 13, 34, 35, 39, 40, 15, 3, 1, 1, 2, 3, 6},
     0,
     None,
     None,
     "loading2",
     Slot2a,
     "loading2"},
    {12,
     2,
     18,
     {37, 36, 16, 2, 36, 37, 16, 7, 21, 20, 30, 28, 10, 15, 39, 37, 35, 36},
     0,
     None,
     None,
     "loading2",
     Slot2a,
     "loading2"},
}};

// `picture` must be 1 to 12; picture 12 reads kEntries[11].
constexpr const Entry& entry(int picture) {
    return kEntries[size_t(picture - 1)];
}

// The length is passed along because a string_view need not end in a null character.
inline QString label(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace PictureCatalogue
