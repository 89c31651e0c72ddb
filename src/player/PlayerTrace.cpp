/*
 * Turns each observer event of a run into one compact JSON object on its own output line, so a
 * trace can be read line by line. Each event method packs its own fields and hands them to write,
 * which adds the time under "t" and the event name under "event".
 */
#include "player/PlayerTrace.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lumi::player {

// A caller's field named "t" or "event" is replaced, since insert overwrites an existing key.
void PlayerTrace::write(qint64 ms, const char* event, const QJsonObject& fields) {
    QJsonObject line = fields;
    line.insert(QStringLiteral("t"), ms);
    line.insert(QStringLiteral("event"), QLatin1String(event));
    m_out.write(QJsonDocument(line).toJson(QJsonDocument::Compact));
    m_out.write("\n");
}

void PlayerTrace::step(qint64 ms, int index, const QString& file) {
    write(ms, "step", {{QStringLiteral("index"), index}, {QStringLiteral("file"), file}});
}

void PlayerTrace::transition(qint64 ms, int number, const QString& kind, int milliseconds, qint64 tookMs) {
    write(ms, "transition",
          {{QStringLiteral("number"), number},
           {QStringLiteral("kind"), kind},
           {QStringLiteral("ms"), milliseconds},
           {QStringLiteral("took"), tookMs}});
}

void PlayerTrace::timer(qint64 ms, int intervalMs) {
    write(ms, "timer", {{QStringLiteral("interval"), intervalMs}});
}

void PlayerTrace::pause(qint64 ms, int index) {
    write(ms, "pause", {{QStringLiteral("index"), index}});
}

void PlayerTrace::resume(qint64 ms) {
    write(ms, "resume", {});
}

void PlayerTrace::close(qint64 ms, int resultIndex) {
    write(ms, "close", {{QStringLiteral("index"), resultIndex}});
}

void PlayerTrace::video(qint64 ms, const QString& event, const QString& file) {
    QJsonObject fields{{QStringLiteral("what"), event}};
    // A video event without a file leaves out the "file" key rather than writing an empty string.
    if (!file.isEmpty()) fields.insert(QStringLiteral("file"), file);
    write(ms, "video", fields);
}

} // namespace lumi::player
