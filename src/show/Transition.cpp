/*
 * Reads, copies and classifies a transition's settings. ReadFromStream reads the fields in file
 * order and clamps unknown numbers, and the last five fields are read only when the mask has
 * Release70. TransitionType looks the number up in the catalogue. The zoom region belongs to the
 * object, and CopyFrom leaves it out.
 */
#include "show/Transition.h"

#include "show/ShowStream.h"

namespace lumi::show {

TTransitionType TTransition::TransitionType() const {
    // After a read, the only number at or above CatalogueSize is 255, the random number, which
    // reports ttBlend.
    if (TransitionNumber < CatalogueSize)
        return TransitionCatalogue[TransitionNumber].kind;
    return ttBlend;
}

QRegion& TTransition::makeZoomRegion() {
    // Replaces any earlier region, so a pointer taken from ZoomRegion before this call is no
    // longer valid.
    m_zoomRegion = std::make_unique<QRegion>();
    return *m_zoomRegion;
}

void TTransition::CopyFrom(const TTransition& s) {
    TransitionNumber = s.TransitionNumber;
    Milliseconds = s.Milliseconds;
    Pass2DistributedTime = s.Pass2DistributedTime;
    Pass2Reversed = s.Pass2Reversed;
    Pass2SolidColor = s.Pass2SolidColor;
    Pass2UseSolidColor = s.Pass2UseSolidColor;
    PassSetting = s.PassSetting;
    BlockHeight = s.BlockHeight;
    BlockWidth = s.BlockWidth;
    Puzzle = s.Puzzle;
    Reversed = s.Reversed;
    Direction = s.Direction;
    ElasticDst = s.ElasticDst;
    ElasticSrc = s.ElasticSrc;
    BandWidth = s.BandWidth;
    Dual = s.Dual;
    Smoothing = s.Smoothing;
    Unroll = s.Unroll;
    ThreeD = s.ThreeD;
    SlideOut = s.SlideOut;
    // Only the pointer is copied, so both transitions refer to the same lent region.
    Region = s.Region;
}

void TTransition::ReadFromStream(ShowStream& stream, const ReadContext& ctx) {
    stream.read(TransitionNumber);
    // Unknown numbers other than 255 become the last row: 200 becomes 170, the ttZoom row.
    if (TransitionNumber >= CatalogueSize && TransitionNumber != RandomTransitionNumber)
        TransitionNumber = CatalogueSize - 1;
    stream.read(Milliseconds);
    stream.read(Pass2DistributedTime);
    stream.read(Pass2Reversed);
    stream.read(Pass2SolidColor);
    stream.read(Pass2UseSolidColor);
    stream.read(PassSetting);
    stream.read(BlockHeight);
    stream.read(BlockWidth);
    stream.read(Puzzle);
    stream.read(Reversed);
    stream.read(Direction);
    stream.read(ElasticDst);
    stream.read(ElasticSrc);
    stream.read(BandWidth);
    // In older files these five fields are not stored, so they keep the values this object already
    // had.
    if (has(ctx.mask, feature::Release70)) {
        stream.read(Dual);
        stream.read(Smoothing);
        stream.read(Unroll);
        stream.read(ThreeD);
        stream.read(SlideOut);
    }
}

} // namespace lumi::show
