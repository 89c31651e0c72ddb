/*
 * Turns a slide's transition settings into a configured effect. CreateEffect looks up the
 * catalogue row and picks the maker for the row's kind from kMakers, falling back to the cut. The
 * maker builds the effect and applies the settings that effect takes. CreateEffect then sets the
 * timing and pass options that all effects share.
 */
#include "transitions/CreateEffect.h"

#include "transitions/Blend.h"
#include "transitions/Blocks.h"
#include "transitions/Circle.h"
#include "transitions/Diagonal.h"
#include "transitions/Drip.h"
#include "transitions/FlickerFree.h"
#include "transitions/Float.h"
#include "transitions/Fuse.h"
#include "transitions/Interlaced.h"
#include "transitions/Pan.h"
#include "transitions/Push.h"
#include "transitions/Radial.h"
#include "transitions/Roll.h"
#include "transitions/Slide.h"
#include "transitions/Waterfall.h"
#include "transitions/Wipe.h"
#include "transitions/Zoom.h"
#include "transitions/ZoomPreparation.h"

#include <array>

namespace lumi::transitions {

using namespace show;

namespace {

// Holds what a maker may read: the owner and the settings, the catalogue row's style and
// sub-style, the new picture, and the slide, which may be null.
struct EffectContext {
    TTransition& owner;
    const TTransition& settings;
    const CatalogueRow& row;
    const QImage& newBitmap;
    TSlide* slide;
};

using MakeEffect = std::unique_ptr<TTransitionEffect> (*)(const EffectContext&);

std::unique_ptr<TTransitionEffect> makeCut(const EffectContext&) { return std::make_unique<TFlickerFreeTransition>(); }

std::unique_ptr<TTransitionEffect> makeBlend(const EffectContext&) { return std::make_unique<TBlendTransition>(); }

std::unique_ptr<TTransitionEffect> makeBlocks(const EffectContext& c) {
    auto effect = std::make_unique<TBlockTransition>();
    // Each setter clears its Cols or Rows and neither is set here, so the grid is derived from the
    // block size.
    effect->setBlockHeight(c.settings.BlockHeight);
    effect->setBlockWidth(c.settings.BlockWidth);
    effect->Puzzle = c.settings.Puzzle;
    effect->Reversed = c.settings.Reversed;
    effect->Dual = c.settings.Dual;
    // The style goes in before the sub-style, whose range SubStyleCount gives per style.
    effect->setStyle(c.row.style);
    effect->setSubStyle(c.row.subStyle);
    return effect;
}

// The masked shapes take the smoothing and the row's style; all but the interlaced lines the reversal.
template <typename Effect, bool Reversible = true>
std::unique_ptr<TTransitionEffect> makeShape(const EffectContext& c) {
    auto effect = std::make_unique<Effect>();
    // Interlaced lines are made with Reversible false and are not given the reversal.
    if constexpr (Reversible)
        effect->Reversed = c.settings.Reversed;
    effect->setSmoothingLevel(c.settings.Smoothing);
    effect->setStyle(c.row.style);
    effect->setSubStyle(c.row.subStyle);
    return effect;
}

std::unique_ptr<TTransitionEffect> makeSlide(const EffectContext& c) {
    auto effect = std::make_unique<TSlideTransition>();
    effect->Reversed = c.settings.Reversed;
    effect->setDirection(c.settings.Direction);
    effect->ElasticSrc = c.settings.ElasticSrc;
    effect->ElasticDst = c.settings.ElasticDst;
    effect->SlideOut = c.settings.SlideOut;
    return effect;
}

std::unique_ptr<TTransitionEffect> makeRoll(const EffectContext& c) {
    auto effect = std::make_unique<TRollTransition>();
    effect->setDirection(c.settings.Direction);
    // BandWidth serves as the roll's size.
    effect->setSize(c.settings.BandWidth);
    effect->Use3D = c.settings.ThreeD;
    effect->Unroll = c.settings.Unroll;
    return effect;
}

std::unique_ptr<TTransitionEffect> makePan(const EffectContext& c) {
    // The pan is constructed around the new picture itself.
    auto effect = std::make_unique<TPanTransition>(c.newBitmap);
    effect->setDirection(c.settings.Direction);
    effect->setStyle(c.row.style);
    return effect;
}

std::unique_ptr<TTransitionEffect> makeFloat(const EffectContext& c) {
    auto effect = std::make_unique<TFloatTransition>();
    effect->setDirection(c.settings.Direction);
    effect->region = c.settings.Region;
    effect->setStyle(c.row.style);
    return effect;
}

// Drip and push take the same two settings; the wipe its band besides.
template <class Effect> std::unique_ptr<TTransitionEffect> makeReversedInDirection(const EffectContext& c) {
    auto effect = std::make_unique<Effect>();
    effect->Reversed = c.settings.Reversed;
    effect->setDirection(c.settings.Direction);
    return effect;
}

std::unique_ptr<TTransitionEffect> makeFuse(const EffectContext& c) {
    auto effect = std::make_unique<TFuseTransition>();
    effect->setStyle(c.row.style);
    effect->Reversed = c.settings.Reversed;
    return effect;
}

std::unique_ptr<TTransitionEffect> makeWaterfall(const EffectContext& c) {
    auto effect = std::make_unique<TWaterfallTransition>();
    effect->setDirection(c.settings.Direction);
    return effect;
}

std::unique_ptr<TTransitionEffect> makeWipe(const EffectContext& c) {
    auto effect = makeReversedInDirection<TWipeTransition>(c);
    // The cast holds because makeReversedInDirection built a TWipeTransition.
    static_cast<TWipeTransition&>(*effect).BandWidth = c.settings.BandWidth;
    return effect;
}

std::unique_ptr<TTransitionEffect> makeZoom(const EffectContext& c) {
    auto effect = std::make_unique<TZoomTransition>();
    // prepareZoom gets the owner rather than the settings copy, because the owner keeps the
    // ZoomRegion.
    prepareZoom(*effect, c.owner, c.slide, c.newBitmap);
    return effect;
}

// One maker per kind, in TTransitionType order. Kinds whose effect is not written yet run as the cut.
constexpr std::array<std::pair<TTransitionType, MakeEffect>, 17> kMakers{{
    {ttBlend, makeBlend},
    {ttBlock, makeBlocks},
    {ttCircle, makeShape<TCircleTransition>},
    {ttDiagonal, makeShape<TDiagonalTransition>},
    {ttDrip, makeReversedInDirection<TDripTransition>},
    {ttFlickerFree, makeCut},
    {ttFuse, makeFuse},
    {ttPush, makeReversedInDirection<TPushTransition>},
    {ttRadial, makeShape<TRadialTransition>},
    {ttSlide, makeSlide},
    {ttWipe, makeWipe},
    {ttInterlaced, makeShape<TInterlacedTransition, false>},
    {ttRoll, makeRoll},
    {ttWaterfall, makeWaterfall},
    {ttPan, makePan},
    {ttFloat, makeFloat},
    {ttZoom, makeZoom},
}};

// Checks at compile time that each entry's kind equals its index, so kMakers[kind] is that kind's
// maker. A misplaced entry stops the build.
static_assert([] {
    for (size_t i = 0; i < kMakers.size(); ++i)
        if (kMakers[i].first != TTransitionType(i))
            return false;
    return true;
}());

} // namespace

// A kind past the end of the table, or with a null maker, counts as having no effect of its own.
bool hasOwnEffect(TTransitionType kind) { return kind < kMakers.size() && kMakers[kind].second != nullptr; }

std::unique_ptr<TTransitionEffect> CreateEffect(TTransition& owner, const TTransition& settings, const QImage& newBitmap,
                                                TSlide* slide) {
    // A number outside the catalogue, such as 255, falls back to the default row instead of
    // indexing past the table.
    const quint8 number = settings.TransitionNumber < CatalogueSize ? settings.TransitionNumber : DefaultTransitionNumber;
    const CatalogueRow& row = TransitionCatalogue[number];
    // A kind without an effect of its own gets the cut.
    const MakeEffect make = hasOwnEffect(row.kind) ? kMakers[row.kind].second : makeCut;
    std::unique_ptr<TTransitionEffect> effect = make(EffectContext{owner, settings, row, newBitmap, slide});
    // Timing and pass mode are set on every effect after its maker runs, so no maker has to copy
    // them.
    effect->Milliseconds = settings.Milliseconds;
    effect->PassSetting = settings.PassSetting;
    // One-pass runs leave the second-pass options as the effect already has them.
    if (settings.PassSetting != teOnePass) {
        effect->Pass2Options.DistributedTime = settings.Pass2DistributedTime;
        effect->Pass2Options.Reversed = settings.Pass2Reversed;
        effect->Pass2Options.SolidColor = settings.Pass2SolidColor;
        effect->Pass2Options.UseSolidColor = settings.Pass2UseSolidColor;
    }
    return effect;
}

} // namespace lumi::transitions
