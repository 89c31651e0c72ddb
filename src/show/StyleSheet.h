#pragma once
#include "show/Background.h"
#include "show/SlideCaption.h"
#include "show/Transition.h"

#include <array>
#include <vector>

namespace lumi::show {

// Settings that slides may take instead of their own (by their Style_Sheet_Options).
class TStyleSheet {
public:
    TStyleSheet();
    TStyleSheet(const TStyleSheet&) = delete;
    TStyleSheet& operator=(const TStyleSheet&) = delete;

    TBackground Background{nullptr};
    TSlideCaption Caption;
    std::array<TSlideCaption, 3> ShowCaptions; // drawn on every slide
    TTransition Transition;
    TSlideDurationType Duration = sdTimeElapsed;
    qint32 Additional_Time = 5000;
    std::vector<quint8> TransitionPool;
    quint8 BorderWidth = 0;
    TColor BorderColor = clBlack;

    void ReadFromStream(ShowStream& stream, const ReadContext& ctx);
};

// Durations of files before 7.0 used another numbering.
TSlideDurationType styleSheetDurationFromOld(quint8 code);

} // namespace lumi::show
