#pragma once
// Watches a run: what the trace of `lumi play --headless --trace` and the tests record.
#include <QString>

namespace lumi::player {

class PlayerObserver {
public:
    virtual ~PlayerObserver() = default;
    virtual void step(qint64 ms, int index, const QString& file) = 0;
    virtual void transition(qint64 ms, int number, const QString& kind, int milliseconds, qint64 tookMs) = 0;
    virtual void timer(qint64 ms, int intervalMs) = 0;
    virtual void pause(qint64 ms, int index) = 0;
    virtual void resume(qint64 ms) = 0;
    virtual void close(qint64 ms, int resultIndex) = 0;
    virtual void video(qint64 ms, const QString& event, const QString& file) = 0;
};

} // namespace lumi::player
