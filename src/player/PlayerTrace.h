#pragma once
// Writes one JSON line per event of a run: {"t": ms, "event": "step", "index": i, "file": name}, ...
#include "player/PlayerObserver.h"

#include <QIODevice>
#include <QJsonObject>

namespace lumi::player {

class PlayerTrace final : public PlayerObserver {
public:
    explicit PlayerTrace(QIODevice& out) : m_out(out) {}

    void step(qint64 ms, int index, const QString& file) override;
    void transition(qint64 ms, int number, const QString& kind, int milliseconds, qint64 tookMs) override;
    void timer(qint64 ms, int intervalMs) override;
    void pause(qint64 ms, int index) override;
    void resume(qint64 ms) override;
    void close(qint64 ms, int resultIndex) override;
    void video(qint64 ms, const QString& event, const QString& file) override;

private:
    void write(qint64 ms, const char* event, const QJsonObject& fields);
    QIODevice& m_out;
};

} // namespace lumi::player
