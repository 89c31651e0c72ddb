#include "TransitionTestSupport.h"

namespace lumi::test {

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
    surface.setSink([&](const QImage& screen, const QRect& rect, qint64 timeUs) {
        PresentedFrame frame{screen.copy(), rect, timeUs, {}, {}};
        if (effect) {
            frame.info = effect->frameInfo();
            frame.style = run.style = effect->effectiveStyle();
        }
        run.frames.push_back(std::move(frame));
    });
    run.startUs = platform::clock().nowUs();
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

int differingPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace lumi::test
