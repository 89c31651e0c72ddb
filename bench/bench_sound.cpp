// The sound back end's costs: mixing two streams (decoding included) per second of audio, and the
// delay from a volume change to the first output that carries it.
#include "platform/audio/MixerSoundLibrary.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace lumi::audio;

namespace {

constexpr int Rate = OutputRate;

const QTemporaryDir& fixtures() {
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const auto& [name, codec] : {std::pair{"a.wav", "pcm_s16le"}, std::pair{"b.mp3", "libmp3lame"},
                                          std::pair{"c.ogg", "libvorbis"}}) {
            const int rc = QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                        "sine=frequency=440:sample_rate=44100:duration=5", "-ac", "2",
                                                        "-c:a", codec, dir.filePath(name)});
            if (rc != 0)
                return false;
        }
        return true;
    }();
    (void)made;
    return dir;
}

// Two looping streams pulled through the mixer, one second of audio per iteration: the time per
// iteration is the share of one core the back end takes (goal: under 1 %, that is 10 ms).
void mixTwoStreams(benchmark::State& state, const char* first, const char* second) {
    MixerSoundLibrary library(MixerSoundLibrary::Output::Pull);
    library.init(Rate, SoftwareChannels, 1);
    for (const char* name : {first, second}) {
        const int stream = library.streamOpen(fixtures().filePath(name), ModeLooping, 0, 0);
        if (stream == 0) {
            state.SkipWithError("cannot open the fixture");
            return;
        }
        library.setVolume(library.streamPlayEx(AnyFreeChannel, stream, 0, false), 200);
    }
    std::vector<qint16> out(size_t(Rate) * 2);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        library.render(out.data(), Rate);
        benchmark::DoNotOptimize(out.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Seconds of work per second of audio, as a percentage of one core.
    state.counters["core_percent"] = 100.0 * seconds / double(state.iterations());
}

void BM_MixTwoWavStreams(benchmark::State& state) { mixTwoStreams(state, "a.wav", "a.wav"); }
void BM_MixWavAndMp3(benchmark::State& state) { mixTwoStreams(state, "a.wav", "b.mp3"); }
void BM_MixMp3AndOgg(benchmark::State& state) { mixTwoStreams(state, "b.mp3", "c.ogg"); }

// From SetVolume to the first mixing pass that uses it, plus the device period that pass fills (the
// samples it makes reach the speaker within that period). Goal: under 50 ms.
void BM_SetVolumeToOutputDelay(benchmark::State& state) {
    MixerSoundLibrary library;
    library.setBufferSize(MixBufferMs);
    if (!library.available() || !library.init(Rate, SoftwareChannels, 1)) {
        state.SkipWithError("no audio device (try SDL_AUDIODRIVER=dummy)");
        return;
    }
    const int stream = library.streamOpen(fixtures().filePath("a.wav"), ModeLooping, 0, 0);
    const int channel = library.streamPlayEx(AnyFreeChannel, stream, 0, false);
    const double periodMs = 1000.0 * library.devicePeriodFrames() / Rate;
    double worst = 0;
    int volume = 0;
    for (auto _ : state) {
        const auto before = library.renderCount();
        const auto start = std::chrono::steady_clock::now();
        library.setVolume(channel, (volume = (volume + 37) % 256));
        while (library.renderCount() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() + periodMs;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_ms"] = worst;
    state.counters["period_ms"] = periodMs;
    library.close();
}

} // namespace

BENCHMARK(BM_MixTwoWavStreams)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixWavAndMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixMp3AndOgg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetVolumeToOutputDelay)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
