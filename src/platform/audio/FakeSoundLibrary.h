#pragma once
// A sound library for tests: no decoding and no device. Streams have the lengths the test gives per
// file name, positions move with the shared (virtual) clock, and every call is recorded.
#include "platform/audio/SoundLibrary.h"

#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

namespace lumi::audio {

class FakeSoundLibrary final : public SoundLibrary {
public:
    // Installs itself as the sound library for its lifetime.
    FakeSoundLibrary();
    ~FakeSoundLibrary() override;

    // Files whose base name (case-insensitive) has a length open; others fail like undecodable files.
    void setLength(const QString& fileName, int ms);
    // False: init fails, as with no audio device.
    void setDeviceAvailable(bool available) { m_deviceAvailable = available; }

    // One line per call, e.g. "streamOpen a.mp3 304 14 0 -> 1", "setVolume 0 128".
    QStringList calls() const;
    // Only the calls whose name is `op`.
    QStringList calls(const QString& op) const;
    void clearCalls();
    // Volume of the channel a stream plays on (-1 when it is not on a channel).
    int volumeOfStream(StreamHandle stream) const;
    bool isPlaying(StreamHandle stream) const;
    int openStreams() const;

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

private:
    struct Stream {
        int lengthMs = 0;
        bool loop = false;
        int channel = -1;
        // Position = base + (now - since) while playing unpaused.
        qint64 baseMs = 0;
        qint64 sinceMs = 0;
        bool running = false;
    };
    struct Channel {
        StreamHandle stream = 0;
        int volume = 255;
        bool paused = false;
    };

    void record(const QString& line);
    qint64 now() const;
    // Brings the stream's position up to now (wrapping when looping, ending otherwise).
    qint64 positionOf(Stream& s);
    void settle(Stream& s);
    Channel* channel(int number);

    mutable std::recursive_mutex m_mutex;
    std::map<QString, int> m_lengths;
    std::map<StreamHandle, Stream> m_streams;
    std::vector<Channel> m_channels;
    int m_freeChannels = 0;
    bool m_deviceAvailable = true;
    bool m_started = false;
    StreamHandle m_nextHandle = 1;
    QStringList m_calls;
};

} // namespace lumi::audio
