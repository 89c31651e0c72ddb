/*
 * Synthesises the demo show's sounds in memory. Notes are built by adding decaying plucked sines
 * into a float sample buffer at semitone pitches counted from A4. wavFile then wraps the buffer as
 * a 16-bit mono PCM WAV at 22050 Hz.
 */
#include "sound/DemoSound.h"

#include <QtEndian>
#include <cmath>
#include <numbers>
#include <vector>

namespace lumi::sound {

namespace {

// Samples per second; one second of sound is 22050 samples.
constexpr int Rate = 22050;

void put16(QByteArray& out, quint16 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}

void put32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

QByteArray wavFile(const std::vector<float>& samples) {
    QByteArray out;
    // Two bytes per 16-bit mono sample.
    const quint32 dataBytes = quint32(samples.size() * 2);
    out.append("RIFF");
    // The RIFF size counts every byte after this field: the 36 bytes of header that follow plus
    // the sample data.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, Rate);
    // Byte rate is 44100 (two bytes per sample) and block align is 2.
    put32(out, Rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (float s : samples)
        put16(out, quint16(qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

// Equal temperament: 0 gives 440 Hz, 12 gives 880 Hz, and -12 gives 220 Hz.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds a plucked note: a sine with its octave, dying away exponentially.
void pluck(std::vector<float>& out, size_t at, double hz, double seconds, float level) {
    // Limits the note to the room left after `at`, and a start past the end gives no samples at
    // all.
    const size_t n = std::min(out.size() - std::min(out.size(), at), size_t(seconds * Rate));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / Rate;
        // Ramps up linearly over the first 5 ms (t*200 reaches 1), then decays to about 5% of full
        // level (e^-3) at `seconds`.
        const double env = std::exp(-3.0 * t / seconds) * std::min(1.0, t * 200.0);
        const double v = std::sin(2 * std::numbers::pi * hz * t) + 0.3 * std::sin(4 * std::numbers::pi * hz * t);
        out[at + i] += float(level * env * v);
    }
}

} // namespace

QByteArray demoMusicWav(int seconds) {
    // 16 seconds gives 352800 silent samples for the notes to be added into.
    std::vector<float> samples(size_t(seconds) * Rate, 0.0f);
    // A, F, C, G chords broken into quavers at 120 beats a minute; the bar loops without a seam.
    static const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}};
    // Integer division gives 5512 samples, about a quarter second, which is a quaver at 120 beats
    // a minute.
    const size_t eighth = Rate / 4;
    for (size_t step = 0; step * eighth < samples.size(); ++step) {
        // Eight quavers make a bar, and the four chords repeat.
        const int* chord = chords[(step / 8) % 4];
        // step%3 picks root, third or fifth; steps 3–5 of each group of six go an octave up; then
        // all notes drop an octave. Step 4 over the first chord gives 3+12-12 = 3, about 523 Hz.
        const int note = chord[step % 3] + (step % 6 >= 3 ? 12 : 0) - 12;
        pluck(samples, step * eighth, noteHz(note), 0.9, 0.18f);
        // At each bar start a two-second bass note sounds two octaves below the chord root.
        if (step % 8 == 0)
            pluck(samples, step * eighth, noteHz(chord[0] - 24), 2.0, 0.22f);
    }
    return wavFile(samples);
}

QByteArray demoChimeWav() {
    std::vector<float> samples(size_t(2) * Rate, 0.0f);
    // About 1047 Hz and, 2756 samples later, about 1568 Hz; both die away before the two-second
    // buffer ends.
    pluck(samples, 0, noteHz(15), 1.9, 0.3f);
    pluck(samples, Rate / 8, noteHz(22), 1.7, 0.2f);
    return wavFile(samples);
}

} // namespace lumi::sound
