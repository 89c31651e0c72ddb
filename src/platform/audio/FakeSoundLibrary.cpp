/*
 * Simulates the sound library with no audio device: it registers itself while alive, records each
 * call as a text line for tests to read, and times streams by the platform clock. streamOpen
 * succeeds only after init, for an existing file whose name was given a length by setLength. A
 * stream's position is baseMs plus the time since sinceMs while running; positionOf wraps or ends
 * playback lazily when queried, freeing the channel. Public methods hold m_mutex, and record,
 * positionOf, settle and channel expect it held.
 */
#include "platform/audio/FakeSoundLibrary.h"

#include "platform/Clock.h"

#include <QFileInfo>
#include <algorithm>

namespace lumi::audio {

FakeSoundLibrary::FakeSoundLibrary() { setSoundLibrary(this); }

FakeSoundLibrary::~FakeSoundLibrary() { setSoundLibrary(nullptr); }

// Keyed by lowercased file name without directory, so "Music/A.OGG" and "a.ogg" share a length;
// streamOpen looks it up the same way.
void FakeSoundLibrary::setLength(const QString& fileName, int ms) {
    std::lock_guard lock(m_mutex);
    m_lengths[QFileInfo(fileName).fileName().toLower()] = ms;
}

QStringList FakeSoundLibrary::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Matches the first space-separated word exactly: "streamOpen" matches "streamOpen a.ogg 0 0 0 ->
// 1".
QStringList FakeSoundLibrary::calls(const QString& op) const {
    std::lock_guard lock(m_mutex);
    QStringList out;
    for (const QString& line : m_calls)
        if (line.section(QLatin1Char(' '), 0, 0) == op)
            out << line;
    return out;
}

void FakeSoundLibrary::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void FakeSoundLibrary::record(const QString& line) { m_calls << line; }

qint64 FakeSoundLibrary::now() const { return platform::clock().nowMs(); }

// Changes state, so the lock must be held. With baseMs 1000, running for 500 ms and length 1200,
// pos is 1500: a looping stream on a channel reports 1500 % 1200 = 300, otherwise it stops at 1200
// and frees its channel. A length of 0 never ends.
qint64 FakeSoundLibrary::positionOf(Stream& s) {
    qint64 pos = s.baseMs + (s.running ? now() - s.sinceMs : 0);
    if (s.lengthMs > 0 && pos >= s.lengthMs) {
        if (s.loop && s.channel >= 0) {
            pos %= s.lengthMs;
        } else if (s.running) {
            // Played to its end: the channel is free again.
            pos = s.lengthMs;
            if (Channel* c = channel(s.channel))
                *c = Channel{};
            s.channel = -1;
            s.running = false;
            s.baseMs = pos;
        }
    }
    return pos;
}

// Folds elapsed time into baseMs and restarts the clock, so a later change to running or loop
// counts only from now.
void FakeSoundLibrary::settle(Stream& s) {
    s.baseMs = positionOf(s);
    s.sinceMs = now();
}

FakeSoundLibrary::Channel* FakeSoundLibrary::channel(int number) {
    if (number < 0 || number >= int(m_channels.size()) || m_channels[size_t(number)].stream == 0)
        return nullptr;
    return &m_channels[size_t(number)];
}

// Does not settle, so a stream that played out unnoticed still reports its old channel's volume.
int FakeSoundLibrary::volumeOfStream(StreamHandle stream) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(stream);
    if (it == m_streams.end() || it->second.channel < 0)
        return -1;
    return m_channels[size_t(it->second.channel)].volume;
}

// Settling can end playback, hence the const_cast; it runs first so a stream past its end reads as
// stopped.
bool FakeSoundLibrary::isPlaying(StreamHandle stream) const {
    std::lock_guard lock(m_mutex);
    auto* self = const_cast<FakeSoundLibrary*>(this);
    const auto it = self->m_streams.find(stream);
    if (it == self->m_streams.end())
        return false;
    self->settle(it->second);
    return it->second.channel >= 0 && it->second.running;
}

int FakeSoundLibrary::openStreams() const {
    std::lock_guard lock(m_mutex);
    return int(m_streams.size());
}

bool FakeSoundLibrary::available() {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("available"));
    return m_deviceAvailable;
}

void FakeSoundLibrary::setBufferSize(int ms) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("setBufferSize %1").arg(ms));
}

void FakeSoundLibrary::setOutput(int outputType) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("setOutput %1").arg(outputType));
}

// When the device is unavailable m_started stays false, so every streamOpen returns 0.
bool FakeSoundLibrary::init(int mixRate, int maxSoftwareChannels, int flags) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("init %1 %2 %3").arg(mixRate).arg(maxSoftwareChannels).arg(flags));
    if (!m_deviceAvailable)
        return false;
    m_started = true;
    m_freeChannels = std::max(maxSoftwareChannels, 1);
    m_channels.assign(size_t(m_freeChannels) + 1, Channel{}); // and the video track's
    return true;
}

// Lengths and m_nextHandle survive, so handles are not reused after a restart.
void FakeSoundLibrary::close() {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("close"));
    m_streams.clear();
    m_channels.clear();
    m_started = false;
}

void FakeSoundLibrary::streamSetBufferSize(int ms) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("streamSetBufferSize %1").arg(ms));
}

// Handle 0 means failure; the recorded line carries the file name only and the resulting handle.
StreamHandle FakeSoundLibrary::streamOpen(const QString& path, int mode, qint64 offset, qint64 length) {
    std::lock_guard lock(m_mutex);
    StreamHandle handle = 0;
    const auto it = m_lengths.find(QFileInfo(path).fileName().toLower());
    if (m_started && it != m_lengths.end() && QFileInfo::exists(path)) {
        handle = m_nextHandle++;
        Stream s;
        s.lengthMs = it->second;
        s.loop = (mode & ModeLoopBit) != 0;
        m_streams[handle] = s;
    }
    record(QStringLiteral("streamOpen %1 %2 %3 %4 -> %5")
               .arg(QFileInfo(path).fileName())
               .arg(mode)
               .arg(offset)
               .arg(length)
               .arg(handle));
    return handle;
}

int FakeSoundLibrary::streamGetLengthMs(StreamHandle stream) {
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(stream);
    return it == m_streams.end() ? -1 : it->second.lengthMs;
}

// AnyFreeChannel searches only the first m_freeChannels slots and records -1 when all are taken.
// The stream is settled before moving so baseMs keeps the position it reached, and startPaused is
// recorded as -1 or 0.
int FakeSoundLibrary::streamPlayEx(int number, StreamHandle stream, int dspUnit, bool startPaused) {
    std::lock_guard lock(m_mutex);
    int result = -1;
    const auto it = m_streams.find(stream);
    if (it != m_streams.end()) {
        Stream& s = it->second;
        if (number == AnyFreeChannel) {
            const auto end = m_channels.begin() + m_freeChannels;
            const auto free = std::find_if(m_channels.begin(), end, [](const Channel& c) { return c.stream == 0; });
            number = free == end ? -1 : int(free - m_channels.begin());
        }
        if (number >= 0 && number < int(m_channels.size())) {
            settle(s);
            if (Channel* old = channel(s.channel))
                *old = Channel{};
            m_channels[size_t(number)] = Channel{stream, 255, startPaused};
            s.channel = number;
            s.running = !startPaused;
            s.sinceMs = now();
            result = number;
        }
    }
    record(QStringLiteral("streamPlayEx %1 %2 %3 %4 -> %5").arg(number).arg(stream).arg(dspUnit).arg(startPaused ? -1 : 0).arg(result));
    return result;
}

// 9000 ms on a 5000 ms stream clamps to 5000; running and channel are unchanged.
bool FakeSoundLibrary::streamSetTime(StreamHandle stream, int ms) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("streamSetTime %1 %2").arg(stream).arg(ms));
    const auto it = m_streams.find(stream);
    if (it == m_streams.end())
        return false;
    it->second.baseMs = std::clamp<qint64>(ms, 0, it->second.lengthMs);
    it->second.sinceMs = now();
    return true;
}

int FakeSoundLibrary::streamGetTime(StreamHandle stream) {
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(stream);
    return it == m_streams.end() ? -1 : int(positionOf(it->second));
}

bool FakeSoundLibrary::streamStop(StreamHandle stream) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("streamStop %1").arg(stream));
    const auto it = m_streams.find(stream);
    if (it == m_streams.end())
        return false;
    Stream& s = it->second;
    if (Channel* c = channel(s.channel))
        *c = Channel{};
    // Rebuilt from its length and loop flag, every other member at its default.
    s = Stream{s.lengthMs, s.loop};
    return true;
}

bool FakeSoundLibrary::streamClose(StreamHandle stream) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("streamClose %1").arg(stream));
    const auto it = m_streams.find(stream);
    if (it == m_streams.end())
        return false;
    if (Channel* c = channel(it->second.channel))
        *c = Channel{};
    m_streams.erase(it);
    return true;
}

bool FakeSoundLibrary::setPaused(int number, bool paused) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("setPaused %1 %2").arg(number).arg(paused ? -1 : 0));
    Channel* c = channel(number);
    if (!c)
        return false;
    Stream& s = m_streams[c->stream];
    // Elapsed time up to now counts as played before running flips.
    settle(s);
    if (s.channel != number) // ended while settling
        return false;
    c->paused = paused;
    s.running = !paused;
    return true;
}

bool FakeSoundLibrary::setVolume(int number, int volume) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("setVolume %1 %2").arg(number).arg(volume));
    Channel* c = channel(number);
    if (!c)
        return false;
    c->volume = std::clamp(volume, 0, 255);
    return true;
}

int FakeSoundLibrary::getVolume(int number) {
    std::lock_guard lock(m_mutex);
    const Channel* c = channel(number);
    return c ? c->volume : -1;
}

bool FakeSoundLibrary::setLoopMode(int number, int loopMode) {
    std::lock_guard lock(m_mutex);
    record(QStringLiteral("setLoopMode %1 %2").arg(number).arg(loopMode));
    Channel* c = channel(number);
    if (!c)
        return false;
    Stream& s = m_streams[c->stream];
    // Settled under the old loop flag, so a non-looping stream already past its end stops rather
    // than wraps.
    settle(s);
    s.loop = loopMode == LoopNormal;
    return true;
}

} // namespace lumi::audio
