#pragma once
// The real sound library: FFmpeg decodes, our mixer mixes, SDL plays. In pull mode there is no device:
// whoever owns the library pulls the mix with `render` (tests, exporting a show to a video file).
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SoundLibrary.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace lumi::audio {

class MixerSoundLibrary final : public SoundLibrary {
public:
    enum class Output { Device, Pull };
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
    void feed();

    const Output m_outputKind;
    std::atomic<int> m_mixBufferMs{MixBufferMs};
    std::atomic<int> m_streamBufferMs{StreamBufferMs};
    int m_outputType = OutputWaveOut;

    mutable std::mutex m_mutex; // guards m_mixer (the pointer; the mixer locks itself)
    std::shared_ptr<AudioMixer> m_mixer;
    SdlAudioOutput m_output;

    std::thread m_feeder;
    std::mutex m_feedMutex;
    std::condition_variable m_feedWake;
    bool m_feedStop = false;
};

} // namespace lumi::audio
