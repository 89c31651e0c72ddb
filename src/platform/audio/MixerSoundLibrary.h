#pragma once
// The real sound library: FFmpeg decodes, our mixer mixes, SDL plays. Without a device the mix is
// either pulled by its owner with `render` (tests), or made as the shared clock moves and handed to a
// sink (a headless play in virtual time, exporting a show to a video file).
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SoundLibrary.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumi::audio {

class MixerSoundLibrary final : public SoundLibrary {
public:
    enum class Output { Device, Pull, FollowClock };
    using Sink = std::function<void(const qint16* frames, int count)>;
    explicit MixerSoundLibrary(Output output = Output::Device);
    ~MixerSoundLibrary() override;

    bool available() override;
    void setBufferSize(int ms) override;
    void setOutput(int outputType) override;
    bool init(int mixRate, int maxSoftwareChannels, int flags) override;
    void close() override;

    void streamSetBufferSize(int ms) override;
    StreamHandle streamOpen(const QString& path, int mode, qint64 offset, qint64 length) override;
    int streamGetLengthMs(StreamHandle stream) override;
    int streamPlayEx(int channel, StreamHandle stream, int dspUnit, bool startPaused) override;
    bool streamSetTime(StreamHandle stream, int ms) override;
    int streamGetTime(StreamHandle stream) override;
    bool streamStop(StreamHandle stream) override;
    bool streamClose(StreamHandle stream) override;

    bool setPaused(int channel, bool paused) override;
    bool setVolume(int channel, int volume) override;
    int getVolume(int channel) override;
    bool setLoopMode(int channel, int loopMode) override;

    // FollowClock mode: receives the mix as it is made (stereo frames at the output rate).
    void setSink(Sink sink);
    // FollowClock mode: makes the mix up to the clock's present (it is otherwise made on demand,
    // whenever the library is asked something).
    void renderUpToClock();
    // Pull mode: the next `frames` stereo frames of the mix (silence when not started).
    void render(qint16* out, int frames);
    // Frames per device period (0 in pull mode).
    int devicePeriodFrames() const { return m_output.periodFrames(); }
    quint64 renderCount() const {
        const auto m = mixer();
        return m ? m->renderCount() : 0;
    }
    int mixBufferMs() const { return m_mixBufferMs; }
    int streamBufferMs() const { return m_streamBufferMs; }

private:
    std::shared_ptr<AudioMixer> mixer() const;
    // The mixer, brought up to the clock's present first when following the clock.
    std::shared_ptr<AudioMixer> active();
    void catchUp(AudioMixer& mixer);
    void feed();

    const Output m_outputKind;
    std::atomic<int> m_mixBufferMs{MixBufferMs};
    std::atomic<int> m_streamBufferMs{StreamBufferMs};
    int m_outputType = OutputWaveOut;

    mutable std::mutex m_mutex; // guards m_mixer (the pointer; the mixer locks itself)
    std::shared_ptr<AudioMixer> m_mixer;
    SdlAudioOutput m_output;

    std::mutex m_catchUpMutex; // taken before any lock of the mixer
    qint64 m_originUs = 0;
    qint64 m_renderedFrames = 0;
    std::vector<qint16> m_scratch;
    Sink m_sink;

    std::thread m_feeder;
    std::mutex m_feedMutex;
    std::condition_variable m_feedWake;
    bool m_feedStop = false;
};

} // namespace lumi::audio
