#pragma once
// Drives a timed effect's frames by hand, without the engine or a clock: Initialize, the frames for
// a list of positions, Finalize, with every frame's canvas kept.
#include "transitions/TimedTransitionEffect.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace lumi::test {

// A picture whose pixel at (x, y) is (x, y, tag): every pixel says where it came from.
inline QImage coded(int width, int height, int tag) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, tag));
    return image;
}

struct DrivenPass {
    int units = 0;
    std::vector<int> positions;
    std::vector<QImage> frames; // the drawing canvas after each position (the work image when there is one)
};

// Runs `effect` from `source` (also what the screen shows at the start) to `destination` through
// `positions` (rising, each below the unit count; empty: every unit). An effect that asks for a work
// image gets one of its own, as from the engine.
inline DrivenPass drive(transitions::TTimedTransitionEffect& effect, const QImage& source,
                        const QImage& destination, std::vector<int> positions = {}) {
    QImage s = source.copy(), t = destination.copy(), canvas = source.copy(), work;
    transitions::TTETransitionData data;
    data.source = &s;
    data.destination = &t;
    data.frameCanvas = &canvas;
    data.width = source.width();
    data.height = source.height();
    if (effect.NeedsWorkImage()) {
        work = QImage(source.size(), QImage::Format_RGB32);
        work.fill(qRgb(1, 2, 3)); // the engine's new work image is not cleared either
        data.work = &work;
    }
    DrivenPass pass;
    pass.units = effect.Initialize(data);
    if (positions.empty())
        for (int p = 1; p < pass.units; ++p)
            positions.push_back(p);
    int previous = 0;
    for (int p : positions) {
        effect.RenderFrame(data, p, p - previous, pass.units, previous);
        pass.positions.push_back(p);
        pass.frames.push_back(data.canvas().copy());
        previous = p;
    }
    effect.Finalize(data);
    return pass;
}

// Positions 1, 2, ..., last.
inline std::vector<int> upTo(int last) {
    std::vector<int> positions;
    for (int p = 1; p <= last; ++p)
        positions.push_back(p);
    return positions;
}

// Where a pixel of a frame comes from: the old picture (S) or the new one (T), and which pixel.
struct PixelFrom {
    QPoint at;
    char picture;
    QPoint from;
};

inline void expectPixels(const QImage& frame, const QImage& s, const QImage& t,
                         const std::vector<PixelFrom>& pixels, const char* name) {
    for (const PixelFrom& e : pixels)
        EXPECT_EQ(frame.pixel(e.at), (e.picture == 'S' ? s : t).pixel(e.from))
            << name << " at (" << e.at.x() << ", " << e.at.y() << ")";
}

} // namespace lumi::test
