// Frames at a fixed rate from screens presented at irregular times.
#include "export/FrameSampler.h"

#include <gtest/gtest.h>
#include <vector>

using lumi::exporter::FrameSampler;

namespace {

QImage filled(QRgb colour) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// At 10 fps frames start at 0, 100, 200 ... ms; each shows the last screen presented at or before
// its start. Screens replaced within one frame are never seen; a still screen repeats.
TEST(FrameSampler, EachFrameShowsTheScreenAtItsStart) {
    std::vector<QRgb> frames;
    QRgb held = qRgb(0, 0, 0);
    FrameSampler sampler(10,
                         {[&](const QImage& s) { held = s.pixel(0, 0); }, [&] { frames.push_back(held); }});
    const QRgb a = qRgb(1, 0, 0), b = qRgb(2, 0, 0), c = qRgb(3, 0, 0), d = qRgb(4, 0, 0);
    sampler.screenChanged(filled(a), 50000);  // frame 0 (0 ms) is still black
    sampler.screenChanged(filled(b), 100000); // exactly at frame 1's start: frame 1 shows it
    sampler.screenChanged(filled(c), 120000); // replaced before frame 2: never seen
    sampler.screenChanged(filled(d), 150000);
    sampler.finishAt(400000); // frames 2 and 3; a frame starting at the end is not made
    const std::vector<QRgb> wanted{qRgb(0, 0, 0), b, d, d};
    EXPECT_EQ(frames, wanted);
    EXPECT_EQ(sampler.framesEmitted(), 4);
}

// A rate that does not divide a second: frame starts are rounded down, never drift.
TEST(FrameSampler, FrameTimesAtThirtyFramesPerSecond) {
    FrameSampler sampler(30, {[](const QImage&) {}, [] {}});
    EXPECT_EQ(sampler.frameTimeUs(1), 33333);
    EXPECT_EQ(sampler.frameTimeUs(3), 100000);
    EXPECT_EQ(sampler.frameTimeUs(900), 30000000);
}

// A limit cuts the frames off even when the play runs on past it (a transition under way).
TEST(FrameSampler, NoFrameStartsAtOrPastTheLimit) {
    int count = 0;
    FrameSampler sampler(10, {[](const QImage&) {}, [&] { ++count; }});
    sampler.limitTo(250000);
    sampler.screenChanged(filled(qRgb(1, 2, 3)), 900000);
    sampler.finishAt(1000000);
    EXPECT_EQ(count, 3); // 0, 100 and 200 ms
}
