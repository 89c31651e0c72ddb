/*
 * Prints export progress for a person watching, limited in how often it prints. progressLine
 * builds the text. update prints it only when enough real time has passed since the last print:
 * 200 ms on a terminal, 5000 ms otherwise. finish prints regardless of that limit. m_lastPrintMs
 * starts at -1, so the first update always prints.
 */
#include "export/ExportProgress.h"

#include <algorithm>

namespace lumi::exporter {

namespace {

constexpr int BarWidth = 30;
// Redraws of the bar, and plain lines, are this far apart in real time.
constexpr qint64 TerminalEveryMs = 200;
constexpr qint64 PlainEveryMs = 5000;

QString clockText(qint64 ms) {
    // Negative times show as 0:00, and minutes are not wrapped into hours: 125000 ms gives "2:05"
    // and 3700000 ms gives "61:40".
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
}

} // namespace

QString progressLine(qint64 doneMs, qint64 totalMs, double rate, bool bar) {
    QString line;
    if (totalMs > 0) {
        // The fraction is clamped, so a doneMs past the total still shows 100%. For example, 45000
        // of 90000 gives 0.5, which is 15 of the 30 bar cells and "0:45 of 1:30 (50%)".
        const double part = std::clamp(double(doneMs) / double(totalMs), 0.0, 1.0);
        if (bar) {
            // Truncation means the bar is completely filled only when the fraction reaches 1.0.
            const int filled = int(part * BarWidth);
            line += u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'-') + QStringLiteral("] ");
        }
        line +=
            QStringLiteral("%1 of %2 (%3%)").arg(clockText(doneMs), clockText(totalMs)).arg(int(part * 100));
    } else {
        line += QStringLiteral("%1 exported").arg(clockText(doneMs));
    }
    if (rate > 0) {
        line += QStringLiteral(", %1x real time").arg(rate, 0, 'f', 1);
        if (totalMs > 0)
            line += QStringLiteral(", %1 left").arg(clockText(qint64((totalMs - doneMs) / rate)));
    }
    return line;
}

ExportProgress::ExportProgress(FILE* to, bool terminal, qint64 totalMs)
    : m_to(to), m_terminal(terminal), m_totalMs(totalMs) {}

void ExportProgress::print(qint64 showMs, qint64 elapsedMs) {
    // The rate is show time per real time. With no elapsed time it stays 0, so the line leaves out
    // the speed rather than dividing by zero.
    const double rate = elapsedMs > 0 ? double(showMs) / double(elapsedMs) : 0.0;
    const QByteArray text = progressLine(showMs, m_totalMs, rate, m_terminal).toLocal8Bit();
    // On a terminal the line is redrawn in place, cleared to its end.
    std::fprintf(m_to, m_terminal ? "\r%s\x1b[K" : "%s\n", text.constData());
    std::fflush(m_to);
    m_lastPrintMs = elapsedMs;
}

void ExportProgress::update(qint64 showMs, qint64 elapsedMs) {
    const qint64 every = m_terminal ? TerminalEveryMs : PlainEveryMs;
    // A negative m_lastPrintMs means nothing has been printed yet.
    if (m_lastPrintMs < 0 || elapsedMs - m_lastPrintMs >= every)
        print(showMs, elapsedMs);
}

void ExportProgress::finish(qint64 showMs, qint64 elapsedMs) {
    print(showMs, elapsedMs);
    // The terminal line was redrawn without a newline, so one is added to keep the final line.
    if (m_terminal)
        std::fputc('\n', m_to);
}

} // namespace lumi::exporter
