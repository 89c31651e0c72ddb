#pragma once
// Shared pieces of the transition tests: a virtual clock for the test's lifetime, two pictures that
// differ in every pixel and channel, and a run that records every presented frame.
#include "platform/Clock.h"
#include "show/Slide.h"
#include "transitions/HeadlessSurface.h"
#include "transitions/RunTransition.h"
#include "transitions/TransitionEffect.h"

#include <QImage>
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

} // namespace lumi::test
