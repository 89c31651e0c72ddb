/*
 * Builds the shared inputs and checks for the transition tests: two procedural pictures, a
 * recorder that runs a transition on a headless surface and keeps a copy of every presented frame
 * with the effect's frame info, and pixel checks against the old and new pictures. GreyRamp and
 * blendByGrey model the soft edge that expectFramesFollowReveal expects: a pixel's age past its
 * reveal unit picks a grey, and the grey mixes the old and new pixels.
 */
#include "TransitionTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace lumi::test {

// Channels stay below 200, while every newPicture channel is at least 206, so the two pictures
// differ in every channel of every pixel.
QImage oldPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 200, (y * 5) % 200, (x + y) % 200));
    return image;
}

QImage newPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(255 - (x % 50), 210 + (y % 40), 230 + (x * y) % 20));
    return image;
}

RecordedRun recordRun(show::TTransition& transition, const QImage& old, const QImage& next, qint64 frameCostUs,
                      show::TSlide* slide, const transitions::AbortQuery& abort, const transitions::EffectHook& hook) {
    RecordedRun run;
    transitions::HeadlessSurface surface(old, frameCostUs);
    const transitions::TTransitionEffect* effect = nullptr;
    // Until the callback below sets the effect, frames get default info and style; run.style ends
    // as the last frame's style.
    surface.setSink([&](const QImage& screen, const QRect& rect, qint64 timeUs) {
        PresentedFrame frame{screen.copy(), rect, timeUs, {}, {}};
        if (effect) {
            frame.info = effect->frameInfo();
            frame.style = run.style = effect->effectiveStyle();
        }
        run.frames.push_back(std::move(frame));
    });
    run.startUs = platform::clock().nowUs();
    // Stores the effect for the sink and records its description, then hands it to the caller's
    // hook when one is given.
    transitions::RunTransitionWith(transition, next, surface, slide, abort, {}, [&](transitions::TTransitionEffect& e) {
        effect = &e;
        run.description = e.GetDescription();
        if (hook)
            hook(e);
    });
    run.endUs = platform::clock().nowUs();
    run.finalScreen = surface.screen().copy();
    return run;
}

// Bounds are inclusive; both images must contain rect, and an empty rect counts 0.
int differingPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

RecordedRun runRow(quint8 number, QSize size, int milliseconds, int fps, int smoothing, bool reversed) {
    show::TTransition transition;
    transition.TransitionNumber = number;
    transition.Milliseconds = milliseconds;
    transition.Smoothing = quint8(smoothing);
    transition.Reversed = reversed;
    // Each frame costs 1000000 / fps microseconds (16666 at 60 fps), so fps must be non-zero.
    return recordRun(transition, oldPicture(size.width(), size.height()), newPicture(size.width(), size.height()),
                     1000000 / fps);
}

int distinctFrames(const RecordedRun& run) {
    int count = 0;
    for (size_t i = 0; i < run.frames.size(); ++i)
        count += i == 0 || run.frames[i].screen != run.frames[i - 1].screen;
    return count;
}

// smoothing indexes the seven-entry table, so it must be 0 to 6. Smoothing 3 gives step 8, steps
// 31 and top 254 - (255 - 241) / 2 = 247.
GreyRamp::GreyRamp(int smoothing)
    : step(std::array{144, 31, 16, 8, 4, 3, 2}[size_t(smoothing)]), steps(smoothing ? 255 / step : 1),
      top(254 - (255 - ((steps - 1) * step + 1)) / 2) {}

// A negative age gives 255, the old pixel, and ages past the ramp give 0. With smoothing 3, age 30
// gives 247 - 240 = 7.
int GreyRamp::grey(int age) const { return age < 0 ? 255 : age < steps ? top - age * step : 0; }

QRgb blendByGrey(QRgb oldPixel, QRgb newPixel, int grey) {
    // Grey 255 becomes weight 256 and returns the old channel exactly. For old 100, new 200 and
    // grey 127, the result is 200 + floor(-100 * 128 / 256) = 150.
    const int w = grey ? grey + 1 : 0;
    const auto channel = [&](int shift) {
        const int o = (oldPixel >> shift) & 0xFF, n = (newPixel >> shift) & 0xFF;
        return n + int(std::floor(double((o - n) * w) / 256.0));
    };
    return qRgb(channel(16), channel(8), channel(0));
}

std::vector<int> revealPositions(const RecordedRun& run, const QImage& old) {
    const int w = old.width(), h = old.height();
    // -1 marks a pixel that no frame ever showed changed; each frame must be at least old's size.
    std::vector<int> at(size_t(w) * size_t(h), -1);
    for (const PresentedFrame& frame : run.frames)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int& p = at[size_t(y) * size_t(w) + size_t(x)];
                if (p < 0 && frame.screen.pixel(x, y) != old.pixel(x, y))
                    p = frame.info.position;
            }
    return at;
}

void expectFramesFollowReveal(const RecordedRun& run, const QImage& old, const QImage& next,
                              const std::function<int(int x, int y)>& revealUnit, int smoothing) {
    const GreyRamp ramp(smoothing);
    for (const PresentedFrame& frame : run.frames) {
        const int p = frame.info.position;
        if (p >= frame.info.units)
            continue; // the final copy
        for (int y = 0; y < old.height(); ++y)
            for (int x = 0; x < old.width(); ++x) {
                const int u = revealUnit(x, y);
                // A negative age p - u means the edge has not reached the pixel, so the ramp keeps
                // it old.
                const QRgb want = smoothing ? blendByGrey(old.pixel(x, y), next.pixel(x, y), ramp.grey(p - u))
                                            : (u <= p ? next.pixel(x, y) : old.pixel(x, y));
                if (frame.screen.pixel(x, y) != want) {
                    ADD_FAILURE() << "position " << p << " of " << frame.info.units << " at " << x << "," << y
                                  << ": revealed at unit " << u;
                    return;
                }
            }
    }
    // Needs at least one recorded frame.
    EXPECT_EQ(run.frames.back().screen, next);
}

} // namespace lumi::test
