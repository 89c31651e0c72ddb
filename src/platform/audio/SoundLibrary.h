#pragma once
// The operations the sound player needs from a sound library: a software mixer with a few channels,
// streams decoded from a file (or a byte range of one), per-channel volume 0..255, pause, loop, and
// positions in milliseconds. The real back end decodes with FFmpeg, mixes itself and plays through
// SDL; the fake plays in virtual time for tests. Every operation may be called from any thread.
#include <QString>
#include <QtGlobal>

namespace lumi::audio {

// Figures the player passes; the back ends keep them as settings.
constexpr int MixBufferMs = 800;     // setBufferSize
constexpr int StreamBufferMs = 1500; // streamSetBufferSize: decoded audio kept ahead per stream
constexpr int OutputRate = 44100;
constexpr int SoftwareChannels = 2;
constexpr int OutputWaveOut = 1;

// Stream open modes: 16-bit signed mono, optionally with normal looping. Only the loop bit changes
// what the back ends do; a file keeps its own channel layout and is mixed to stereo.
constexpr int ModeNormal = 304;
constexpr int ModeLooping = 306;
constexpr int ModeLoopBit = 2;

// Channel loop modes.
constexpr int LoopOff = 1;
constexpr int LoopNormal = 2;

constexpr int AnyFreeChannel = -1;
// One channel beyond the slide sounds' is kept for the sound track of a video slide; a search for a
// free channel never takes it.
constexpr int VideoTrackChannel = SoftwareChannels;

using StreamHandle = int; // 0 = none

class SoundLibrary {
public:
    virtual ~SoundLibrary() = default;

    // Whether the library can be used at all (false: no audio system; play goes on silently).
    virtual bool available() = 0;
    virtual void setBufferSize(int ms) = 0;
    virtual void setOutput(int outputType) = 0;
    // Opens the output with `maxSoftwareChannels` channels plus the video track's; false when there is
    // no device. Until then every stream operation fails.
    virtual bool init(int mixRate, int maxSoftwareChannels, int flags) = 0;
    // Stops and closes every stream and the output.
    virtual void close() = 0;

    virtual void streamSetBufferSize(int ms) = 0;
    // `length` 0 means to the end of the file. 0 on failure (missing, undecodable, not started).
    virtual StreamHandle streamOpen(const QString& path, int mode, qint64 offset, qint64 length) = 0;
    virtual int streamGetLengthMs(StreamHandle stream) = 0;
    // Starts the stream on a channel; -1 on failure (no free channel, bad stream).
    virtual int streamPlayEx(int channel, StreamHandle stream, int dspUnit, bool startPaused) = 0;
    virtual bool streamSetTime(StreamHandle stream, int ms) = 0;
    // Current position in ms; -1 on failure. A stream that played to its end reports its length.
    virtual int streamGetTime(StreamHandle stream) = 0;
    virtual bool streamStop(StreamHandle stream) = 0;
    virtual bool streamClose(StreamHandle stream) = 0;

    virtual bool setPaused(int channel, bool paused) = 0;
    virtual bool setVolume(int channel, int volume) = 0;
    // 0..255; -1 on failure.
    virtual int getVolume(int channel) = 0;
    virtual bool setLoopMode(int channel, int loopMode) = 0;
};

// The library in use: the real back end unless a test installs another (not owned; nullptr restores).
SoundLibrary& soundLibrary();
void setSoundLibrary(SoundLibrary* library);
// Frees the real back end (its device, mixer and decoders) once nothing plays through it any more;
// the next use makes a new one.
void releaseSoundLibrary();

} // namespace lumi::audio
