#pragma once
// The settings of the transition into a slide; the catalogue row comes from TransitionNumber.
#include "show/ShowFormat.h"
#include "show/TransitionCatalogue.h"
#include "show/Types.h"

#include <QRegion>
#include <memory>

namespace lumi::show {

class ShowStream;

class TTransition {
public:
    TTransition() = default;
    TTransition(const TTransition&) = delete;
    TTransition& operator=(const TTransition&) = delete;

    quint8 TransitionNumber = DefaultTransitionNumber;
    qint32 Milliseconds = 3000;
    bool Pass2DistributedTime = true;
    bool Pass2Reversed = false;
    TColor Pass2SolidColor = clBlack;
    bool Pass2UseSolidColor = true;
    TTEPassSettingType PassSetting = teOnePass;
    quint16 BlockHeight = 100;
    quint16 BlockWidth = 100;
    bool Puzzle = false;
    bool Reversed = false;
    TTEEffectDirection Direction = tedNone;
    bool ElasticDst = false;
    bool ElasticSrc = false;
    qint32 BandWidth = 0;
    bool Dual = false;
    quint8 Smoothing = 0;
    bool Unroll = false;
    bool ThreeD = true;
    bool SlideOut = false;
    // Lent by the player for ttFloat; not owned.
    const QRegion* Region = nullptr;

    // The catalogue row's kind; ttBlend for the random number 255.
    TTransitionType TransitionType() const;
    static constexpr quint8 TtSlideIndex() { return SlideTransitionIndex; }

    // Made for a zoom run and kept until the next one replaces it or this object dies.
    QRegion* ZoomRegion() const { return m_zoomRegion.get(); }
    QRegion& makeZoomRegion();

    // Every published field, Region included; not ZoomRegion.
    void CopyFrom(const TTransition& source);
    void ReadFromStream(ShowStream& stream, const ReadContext& ctx);

private:
    std::unique_ptr<QRegion> m_zoomRegion;
};

} // namespace lumi::show
