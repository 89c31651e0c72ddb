#pragma once
// Sound files made at test time with ffmpeg, and level measurements of a pulled mix.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace lumi::test {

// A 440 Hz sine at half of full scale, `seconds` long, written with the given codec options.
inline bool makeTone(const QString& path, const QStringList& codec, double seconds = 1.0, int rate = 44100, int channels = 1) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=%1:d=%2").arg(rate).arg(seconds),
                     "-ac", QString::number(channels)};
    args << codec << path;
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}

// Peak of the left channel over frames [from, to) of interleaved stereo samples.
inline int peakOf(const std::vector<qint16>& mix, int from, int to) {
    int peak = 0;
    for (int f = std::max(from, 0); f < to && size_t(f) * 2 < mix.size(); ++f)
        peak = std::max(peak, std::abs(int(mix[size_t(f) * 2])));
    return peak;
}

inline double rmsOf(const std::vector<qint16>& mix, int from, int to) {
    double sum = 0;
    int n = 0;
    for (int f = std::max(from, 0); f < to && size_t(f) * 2 < mix.size(); ++f, ++n)
        sum += double(mix[size_t(f) * 2]) * mix[size_t(f) * 2];
    return n ? std::sqrt(sum / n) : 0.0;
}

} // namespace lumi::test
