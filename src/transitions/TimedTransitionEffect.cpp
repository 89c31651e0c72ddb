/*
 * Drives the frames of an effect that runs through a unit count: ExecuteFrames asks Initialize for
 * the count, then either paces frames against Milliseconds in RunTimed or draws every MinStep
 * units as fast as it can. Both paths end in finalCopy, which puts the destination on screen
 * whole, and Finalize runs whether the run ends normally or by an exception. RunTimed measures
 * what each frame costs and chooses the next step so that the remaining units fit the remaining
 * time, waiting when it is ahead. An abort is checked before and after Initialize and after every
 * RenderFrame; an abort skips that frame's present and goes straight to finalCopy.
 */
#include "transitions/TimedTransitionEffect.h"

#include "platform/Clock.h"
#include "transitions/TransitionError.h"

#include <cmath>
#include <thread>

namespace lumi::transitions {

namespace {
// Rounds to the nearest integer, ties to even.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Lets time pass until the stopwatch reads `untilMs`: on the virtual clock this moves time; on the
// real one it sleeps most of the wait and spins the last stretch for precision.
void waitUntil(const TTEChrono& chrono, double untilMs) {
    platform::Clock& clock = platform::clock();
    for (;;) {
        const double left = untilMs - chrono.Elapsed();
        if (left <= 0)
            return;
        // The virtual clock jumps the whole remainder, at least one tick. The real one sleeps all
        // but about 1 ms while more than 2 ms are left, then yields until the time is reached; 5
        // ms left sleeps 4 ms, then spins.
        if (clock.isVirtual())
            clock.sleepFor(std::max<qint64>(1, qint64(std::ceil(left * 1000.0))));
        else if (left > 2.0)
            clock.sleepFor(qint64((left - 1.0) * 1000.0));
        else
            std::this_thread::yield();
    }
}
} // namespace

int TTimedTransitionEffect::Initialize(TTETransitionData& data) {
    m_dirtyRects = std::make_unique<TFCDirtyRects>(data.frameRect());
    return 0;
}

void TTimedTransitionEffect::Finalize(TTETransitionData&) { m_dirtyRects.reset(); }

void TTimedTransitionEffect::RenderFrame(TTETransitionData&, int, int, int, int) { checkAbort(true); }

void TTimedTransitionEffect::ExecuteFrames(TTETransitionData& data) {
    checkAbort(false);
    if (aborted()) {
        finalCopy(data);
        return;
    }
    // The return value is the number of units to run through.
    const int units = Initialize(data);
    try {
        checkAbort(false);
        const int m = MinStep();
        if (aborted()) {
            finalCopy(data);
        } else {
            // No units means nothing to draw: SilentAbort is thrown, and the catch below still
            // calls Finalize before rethrowing.
            if (units <= 0)
                throw SilentAbort();
            m_frameInfo.units = units;
            // Zero or a negative Milliseconds runs unpaced.
            if (Milliseconds > 0)
                RunTimed(m, units, data);
            else
                runFullSpeed(m, units, data);
        }
    } catch (...) {
        Finalize(data);
        throw;
    }
    Finalize(data);
}

void TTimedTransitionEffect::present(TTETransitionData& data, int position, int step) {
    m_frameInfo.position = position;
    m_frameInfo.step = step;
    Present(data);
}

void TTimedTransitionEffect::finalCopy(TTETransitionData& data) {
    // The last frame takes all remaining units as its step: from position 70 of 100 it gives step
    // 30 and position 100.
    m_frameInfo.step = m_frameInfo.units - m_frameInfo.position;
    m_frameInfo.position = m_frameInfo.units;
    presentWhole(data, *data.destination);
    ++data.frames;
}

void TTimedTransitionEffect::runFullSpeed(int m, int units, TTETransitionData& data) {
    // Positions m, 2m, … below units: with m 4 and 10 units it draws at 4 and 8, and finalCopy
    // shows 10.
    for (int position = m; position < units; position += m) {
        RenderFrame(data, position, m, units, position - m);
        ++data.frames;
        if (aborted())
            break;
        present(data, position, m);
    }
    finalCopy(data);
}

void TTimedTransitionEffect::RunTimed(int m, int units, TTETransitionData& data) {
    TTEChrono pacing;
    pacing.Start();
    // Times are stopwatch milliseconds, kept in single precision.
    const float total = float(Milliseconds);
    const float n = float(units);
    float frameTime = total / n;
    float step = 1;
    if (m > 1)
        step = float(m);
    // With fewer units than the minimum step, the first frame takes them all.
    if (n < step)
        step = n;
    float lastPaint = 0, lastEnd = 0;
    int previous = 0;
    int position = roundEven(step);
    while (position < units) {
        RenderFrame(data, position, position - previous, units, previous);
        ++data.frames;
        if (aborted())
            break;
        const float t0 = float(pacing.Elapsed());
        present(data, position, position - previous);
        const float paint = float(pacing.Elapsed()) - t0;

        const float t1 = float(pacing.Elapsed());
        // How far ahead of schedule this frame is: the frame time, less the previous present's
        // cost, less the time since the previous frame ended.
        const float wait = (frameTime - lastPaint) - (t1 - lastEnd);
        if (wait > 0)
            waitUntil(pacing, double(t1) + double(wait));
        const float waited = float(pacing.Elapsed()) - t1;

        const float t2 = float(pacing.Elapsed());
        // This frame's own cost, without the time it waited.
        const float cost = (t2 - lastEnd) - waited;
        lastEnd = t2;
        lastPaint = paint;

        const float remainingUnits = float(units - position);
        const float remainingTime = total - t2;
        if (remainingTime <= 0) {
            step = remainingUnits;
        } else {
            // The units this cost buys at the remaining rate: 60 units left, 300 ms left and a 20
            // ms frame give 4. With m 3, 4 is not a multiple, so the step becomes 6.
            step = remainingUnits * cost / remainingTime;
            if (step < float(m)) {
                step = float(m);
            } else if (m > 1 && roundEven(step) % m != 0) {
                step = float(m * (roundEven(step) / m + 1));
            }
            if (remainingUnits < step)
                step = remainingUnits;
        }
        // The remaining time is spread over the frames still needed: 300 / (60 / 6) gives 30 ms
        // per frame.
        frameTime = remainingTime / (remainingUnits / step);
        previous = position;
        position = roundEven(float(position) + step);
    }
    finalCopy(data);
    pacing.Pause();
}

} // namespace lumi::transitions
