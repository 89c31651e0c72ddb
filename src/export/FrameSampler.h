#pragma once
// Turns the screens a headless play presents, at irregular virtual times, into frames at a fixed rate:
// each output frame is the screen as it stood at that frame's time, so a still slide repeats its last
// picture and a transition is sampled once per frame.
#include <QImage>
#include <functional>

namespace lumi::exporter {

class FrameSampler {
public:
    // `hold` takes a new screen at once (the host may draw into it afterwards); `emit` writes what was
    // held last as the next frame (before anything was held: black).
    struct Sink {
        std::function<void(const QImage& screen)> hold;
        std::function<void()> write;
    };
    FrameSampler(int fps, Sink sink);

    // The screen changed to `screen` at `us`: every frame due before that shows the previous screen.
    void screenChanged(const QImage& screen, qint64 us);
    // The play ended at `us`: the frames due before it are emitted.
    void finishAt(qint64 us);
    // No frame starts at or after `us`, whatever the play does past it.
    void limitTo(qint64 us) { m_limitUs = us; }

    qint64 framesEmitted() const { return m_next; }
    // Start of frame `index`, in microseconds.
    qint64 frameTimeUs(qint64 index) const { return index * 1000000 / m_fps; }

private:
    void emitBefore(qint64 us);

    int m_fps;
    Sink m_sink;
    qint64 m_next = 0;
    qint64 m_limitUs = -1; // negative: none
};

} // namespace lumi::exporter
