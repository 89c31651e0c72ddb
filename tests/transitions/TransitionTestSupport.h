#pragma once
// Shared pieces of the transition tests: a virtual clock for the test's lifetime, two pictures that
// differ in every pixel and channel, and a run that records every presented frame.
#include "platform/Clock.h"
#include "show/Slide.h"
#include "transitions/HeadlessSurface.h"
#include "transitions/MaskedTransition.h"
#include "transitions/RunTransition.h"
#include "transitions/TransitionEffect.h"

#include <QImage>
#include <functional>
#include <vector>

namespace lumi::test {

class VirtualClockScope {
public:
    VirtualClockScope() { platform::setClock(&clock); }
    ~VirtualClockScope() { platform::setClock(nullptr); }
    platform::VirtualClock clock;
};

// The old picture: channels rise along x and y; never equal to the new one in any channel.
QImage oldPicture(int width, int height);
// The new picture.
QImage newPicture(int width, int height);

struct PresentedFrame {
    QImage screen;
    QRect rect;
    qint64 timeUs;
    transitions::FrameInfo info;
    std::pair<int, int> style;
};

// Runs `transition` from the old picture (on the surface) to `next` through RunTransition and keeps
// every presented frame with the effect's position at the time.
struct RecordedRun {
    std::vector<PresentedFrame> frames;
    QImage finalScreen;
    qint64 startUs = 0, endUs = 0;
    std::pair<int, int> style{0, 0};
    QString description;
};
RecordedRun recordRun(show::TTransition& transition, const QImage& old, const QImage& next,
                      qint64 frameCostUs = 1000000 / 60, show::TSlide* slide = nullptr,
                      const transitions::AbortQuery& abort = {}, const transitions::EffectHook& hook = {});

// Pixels of `a` and `b` that differ inside `rect` (both images cover it).
int differingPixels(const QImage& a, const QImage& b, const QRect& rect);

// The units a masked effect runs through on a frame of width x height (no pictures needed).
template <typename Effect> int maskedUnits(int style, int subStyle, int smoothing, int width, int height) {
    Effect effect;
    effect.setStyle(style);
    effect.setSubStyle(subStyle);
    effect.setSmoothingLevel(smoothing);
    transitions::TTETransitionData data;
    data.width = width;
    data.height = height;
    const int units = effect.Initialize(data);
    effect.Finalize(data);
    return units;
}

// Runs catalogue row `number` from the old to the new picture of `size`, each frame costing 1/fps.
RecordedRun runRow(quint8 number, QSize size, int milliseconds, int fps, int smoothing = 0, bool reversed = false);
// Frames that differ from the frame before them (the first counts).
int distinctFrames(const RecordedRun& run);

// The grey ramp of a soft edge: the grey of a pixel `age` units after the edge reached it.
struct GreyRamp {
    explicit GreyRamp(int smoothing);
    int grey(int age) const;
    int extraUnits() const { return steps - 1; }
    int step, steps, top;
};
// A pixel blended from old to new by a grey level (255 old, 0 new).
QRgb blendByGrey(QRgb oldPixel, QRgb newPixel, int grey);

// For every pixel, the position of the first frame that shows it changed from `old` (the run's units
// when only the final copy changes it).
std::vector<int> revealPositions(const RecordedRun& run, const QImage& old);
// Every frame before the final copy shows each pixel as its reveal unit says: with hard edges the new
// pixel from that unit on, with soft edges blended by the ramp from that unit. Fails at the first
// pixel that differs.
void expectFramesFollowReveal(const RecordedRun& run, const QImage& old, const QImage& next,
                              const std::function<int(int x, int y)>& revealUnit, int smoothing);

} // namespace lumi::test
