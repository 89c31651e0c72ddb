#pragma once
// The 171 numbered transitions: each a kind, a style, a sub-style and a never-random flag.
// A style or sub-style of 0 lets the effect choose one at random each run.
#include "show/Types.h"

#include <array>
#include <vector>

namespace lumi::show {

struct CatalogueRow {
    TTransitionType kind;
    quint8 style;
    quint8 subStyle;
    bool neverRandom;
};

constexpr int CatalogueSize = 171;
constexpr quint8 RandomTransitionNumber = 255;

namespace detail {
struct CatalogueRun {
    int first, last;
    TTransitionType kind;
    int style, subStyle; // at `first`
    bool styleRises;     // true: the style rises along the run, else the sub-style
};

constexpr CatalogueRun catalogueRuns[] = {
    {0, 0, ttBlend, 0, 0, false},        {1, 1, ttBlock, 0, 0, false},         {2, 2, ttBlock, 1, 0, false},
    {3, 11, ttBlock, 2, 0, false},       {12, 16, ttBlock, 3, 0, false},       {17, 21, ttBlock, 4, 0, false},
    {22, 24, ttCircle, 1, 0, false},     {25, 33, ttCircle, 2, 0, false},      {34, 42, ttCircle, 3, 0, false},
    {43, 43, ttDiagonal, 0, 0, false},   {44, 48, ttDiagonal, 1, 0, false},    {49, 53, ttDiagonal, 2, 0, false},
    {54, 54, ttDrip, 0, 0, false},       {55, 55, ttFlickerFree, 0, 0, false}, {56, 69, ttFuse, 0, 0, true},
    {70, 70, ttPush, 0, 0, false},       {71, 79, ttRadial, 1, 0, false},      {80, 88, ttRadial, 2, 0, false},
    {89, 97, ttRadial, 3, 0, false},     {98, 106, ttRadial, 4, 0, false},     {107, 123, ttRadial, 5, 0, false},
    {124, 132, ttRadial, 6, 0, false},   {133, 149, ttRadial, 7, 0, false},    {150, 150, ttSlide, 0, 0, false},
    {151, 151, ttWipe, 0, 0, false},     {152, 152, ttInterlaced, 0, 0, false}, {153, 162, ttInterlaced, 1, 1, false},
    {163, 163, ttInterlaced, 2, 1, false}, {164, 164, ttRoll, 0, 0, false},    {165, 165, ttWaterfall, 0, 0, false},
    {166, 167, ttPan, 0, 0, true},       {168, 169, ttFloat, 0, 0, true},      {170, 170, ttZoom, 0, 0, false},
};

constexpr std::array<CatalogueRow, CatalogueSize> buildCatalogue() {
    std::array<CatalogueRow, CatalogueSize> rows{};
    for (const CatalogueRun& run : catalogueRuns)
        for (int n = run.first; n <= run.last; ++n) {
            const int step = n - run.first;
            rows[size_t(n)] = CatalogueRow{run.kind, quint8(run.style + (run.styleRises ? step : 0)),
                                           quint8(run.subStyle + (run.styleRises ? 0 : step)), run.kind == ttZoom};
        }
    return rows;
}
} // namespace detail

inline constexpr std::array<CatalogueRow, CatalogueSize> TransitionCatalogue = detail::buildCatalogue();

// The first row of a kind (55 for ttFlickerFree, 150 for ttSlide).
constexpr int firstRowOfKind(TTransitionType kind) {
    for (int n = 0; n < CatalogueSize; ++n)
        if (TransitionCatalogue[size_t(n)].kind == kind)
            return n;
    return -1;
}

// The first row with this kind, style and sub-style, or 255 (random) when there is none.
constexpr quint8 findCatalogueNumber(TTransitionType kind, int style, int subStyle) {
    for (int n = 0; n < CatalogueSize; ++n) {
        const CatalogueRow& r = TransitionCatalogue[size_t(n)];
        if (r.kind == kind && r.style == style && r.subStyle == subStyle)
            return quint8(n);
    }
    return RandomTransitionNumber;
}

constexpr quint8 DefaultTransitionNumber = quint8(firstRowOfKind(ttFlickerFree));
constexpr quint8 SlideTransitionIndex = quint8(firstRowOfKind(ttSlide));
static_assert(DefaultTransitionNumber == 55);
static_assert(SlideTransitionIndex == 150);
static_assert(TransitionCatalogue[170].neverRandom && !TransitionCatalogue[169].neverRandom);
static_assert(TransitionCatalogue[162].kind == ttInterlaced && TransitionCatalogue[162].subStyle == 10);
static_assert(TransitionCatalogue[149].kind == ttRadial && TransitionCatalogue[149].subStyle == 16);

// Every row without the never-random flag, ascending: the default pool of a style sheet.
std::vector<quint8> defaultTransitionPool();

} // namespace lumi::show
