#pragma once
// A stopwatch over the shared clock, so that pacing runs in virtual time under the virtual clock.
#include <QtGlobal>

namespace lumi::transitions {

class TTEChrono {
public:
    // Only when stopped or paused: takes the start tick and clears both flags.
    void Start();
    // Only when running: keeps the elapsed time and pauses.
    void Pause();
    // Pauses, then forgets the elapsed time.
    void Stop();
    // Milliseconds: the accumulated time while stopped or paused, else plus the time since the start.
    double Elapsed() const;
    bool stopped() const { return m_stopped; }
    bool paused() const { return m_paused; }

private:
    double m_accumulated = 0;
    bool m_stopped = true;
    bool m_paused = false;
    qint64 m_startUs = 0;
};

} // namespace lumi::transitions
