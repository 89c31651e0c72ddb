#pragma once
// Our software mixer: streams decoded ahead into their buffers, a few channels that play them with a
// volume (0..255), pause and loop, mixed to 16-bit stereo at the output rate. `render` runs on the
// audio device's thread (or on the caller's, when a test or an export pulls the mix); `decodeAhead`
// runs on a feeder thread, so the device thread never waits for a file or a decoder.
#include "platform/audio/AudioDecoder.h"

#include <QtGlobal>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumi::audio {

class AudioMixer {
public:
    // `channels` free for any stream, plus one that only an explicit request takes (the video track).
    // `mixBufferMs`: the most one mixing pass produces (its accumulator is allocated once, here).
    // `streamBufferMs`: decoded audio kept ahead per stream.
    AudioMixer(int rate, int channels, int mixBufferMs, int streamBufferMs);
    ~AudioMixer();

    int rate() const { return m_rate; }

    int openStream(std::unique_ptr<AudioDecoder> decoder, bool loop);
    bool closeStream(int stream);
    int lengthMs(int stream);
    int play(int channel, int stream, bool paused);
    bool setTime(int stream, int ms);
    int getTime(int stream);
    bool stop(int stream);

    bool setPaused(int channel, bool paused);
    bool setVolume(int channel, int volume);
    int getVolume(int channel);
    bool setLoopMode(int channel, int mode);

    // Mixes the next `frames` stereo frames into `out`. With decode on demand (no feeder thread) the
    // streams are topped up first, so a pulled mix never runs dry.
    void render(qint16* out, int frames);
    void setDecodeOnDemand(bool on) { m_decodeOnDemand = on; }
    // Decodes the first block of a stream at once, so that a channel started right after a seek
    // has something to play before the feeder comes round.
    void prime(int stream);
    // Tops up the stream buffers once; false when none needed anything.
    bool decodeAhead();
    // Mixing passes begun so far: a pass begun after a change hears it.
    quint64 renderCount() const { return m_renders; }

private:
    struct Chunk {
        qint64 start = 0; // source frame of samples[0]
        std::vector<float> samples;
        size_t used = 0; // frames already played
    };
    struct Stream {
        std::mutex decodeMutex; // guards `decoder`; taken before m_mutex, never after
        std::unique_ptr<AudioDecoder> decoder;
        // The rest is guarded by the mixer's m_mutex.
        std::deque<Chunk> queue;
        qint64 queued = 0;
        qint64 length = 0;
        qint64 position = 0;
        bool loop = false;
        bool decoderEnded = false;
        bool finished = false;
        int channel = -1;
    };
    struct Channel {
        int stream = 0;
        int volume = 255;
        bool paused = false;
    };

    std::shared_ptr<Stream> findStream(int stream) const;
    Channel* findChannel(int channel);
    void freeChannelOf(Stream& s);
    bool topUp(const std::shared_ptr<Stream>& s, qint64 wanted);
    void mixChannel(Channel& channel, Stream& stream, int frames);

    const int m_rate;
    const int m_freeChannels;
    const int m_streamBufferFrames;
    const int m_mixBufferFrames;
    bool m_decodeOnDemand = false;

    mutable std::mutex m_mutex;
    std::map<int, std::shared_ptr<Stream>> m_streams;
    std::vector<Channel> m_channels;
    int m_nextHandle = 1;
    std::vector<float> m_accumulator; // m_mixBufferFrames stereo frames
    std::atomic<quint64> m_renders{0};
};

} // namespace lumi::audio
