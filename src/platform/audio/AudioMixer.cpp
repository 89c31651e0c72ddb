/*
 * Keeps a map of handle to shared Stream and a fixed vector of channels, where a channel whose
 * stream is 0 is empty. topUp decodes one block per call into a stream's deque of chunks, called
 * from decodeAhead on a feeder thread or from render when decode on demand is on. render sums each
 * unpaused channel's queued chunks into a float accumulator with the channel's gain, then clamps
 * to 16-bit. Decoder calls run under the stream's decodeMutex with m_mutex released, so mixing
 * never waits for a decode; decodeMutex is always taken before m_mutex.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace lumi::audio {

namespace {
// Frames one topUp call decodes, and the amount prime asks for.
constexpr int DecodeBlockFrames = 4096;

// Truncates: 250 ms at 44100 Hz gives 11025 frames.
qint64 msToFrames(qint64 ms, int rate) { return ms * rate / 1000; }
// Truncates toward zero: 11025 frames at 44100 Hz gives 250 ms; rate must not be 0.
int framesToMs(qint64 frames, int rate) { return int(frames * 1000 / rate); }
} // namespace

// Members initialize in declaration order, so m_freeChannels is set before m_channels uses it; the
// extra last channel is reachable only by number, and the mix buffer is at least one frame so
// render's loop always advances.
AudioMixer::AudioMixer(int rate, int channels, int mixBufferMs, int streamBufferMs)
    : m_rate(rate),
      m_freeChannels(std::max(channels, 1)),
      m_streamBufferFrames(int(msToFrames(streamBufferMs, rate))),
      m_mixBufferFrames(std::max(1, int(msToFrames(mixBufferMs, rate)))),
      m_channels(size_t(m_freeChannels) + 1),
      m_accumulator(size_t(m_mixBufferFrames) * 2) {}

AudioMixer::~AudioMixer() = default;

// Caller holds m_mutex; the returned shared owner keeps the Stream alive after closeStream erases
// it.
std::shared_ptr<AudioMixer::Stream> AudioMixer::findStream(int stream) const {
    const auto it = m_streams.find(stream);
    return it == m_streams.end() ? nullptr : it->second;
}

// Null for out-of-range or empty channels, so the channel setters fail on an idle channel.
AudioMixer::Channel* AudioMixer::findChannel(int channel) {
    if (channel < 0 || channel >= int(m_channels.size()) || m_channels[size_t(channel)].stream == 0)
        return nullptr;
    return &m_channels[size_t(channel)];
}

// Channel{} also resets the slot's volume to 255 and unpauses it.
void AudioMixer::freeChannelOf(Stream& s) {
    if (s.channel >= 0)
        m_channels[size_t(s.channel)] = Channel{};
    s.channel = -1;
}

// decoder must be non-null; length is read before the move. Handles start at 1 and only grow, so 0
// can mark an empty channel and handles are never reused.
int AudioMixer::openStream(std::unique_ptr<AudioDecoder> decoder, bool loop) {
    auto s = std::make_shared<Stream>();
    s->length = decoder->lengthFrames();
    s->decoder = std::move(decoder);
    s->loop = loop;
    std::lock_guard lock(m_mutex);
    const int handle = m_nextHandle++;
    m_streams[handle] = std::move(s);
    return handle;
}

// The copy taken under the lock keeps the Stream alive until this scope ends.
bool AudioMixer::closeStream(int stream) {
    std::shared_ptr<Stream> s;
    {
        std::lock_guard lock(m_mutex);
        s = findStream(stream);
        if (!s)
            return false;
        freeChannelOf(*s);
        m_streams.erase(stream);
    }
    // The feeder may still hold the stream; it is freed when the last holder lets go.
    return true;
}

int AudioMixer::lengthMs(int stream) {
    std::lock_guard lock(m_mutex);
    const auto s = findStream(stream);
    return s ? framesToMs(s->length, m_rate) : -1;
}

// The stream leaves its old channel first, so it is never on two. Channel -1 picks the first empty
// one among the free channels only; an explicit number can take the reserved one and evicts its
// stream, whose queue is kept. The new channel starts at volume 255, and finished is cleared so
// getTime reports position again.
int AudioMixer::play(int channel, int stream, bool paused) {
    std::lock_guard lock(m_mutex);
    const auto s = findStream(stream);
    if (!s)
        return -1;
    freeChannelOf(*s);
    if (channel == -1) {
        const auto end = m_channels.begin() + m_freeChannels;
        const auto it = std::find_if(m_channels.begin(), end, [](const Channel& c) { return c.stream == 0; });
        if (it == end)
            return -1;
        channel = int(it - m_channels.begin());
    } else if (channel < 0 || channel >= int(m_channels.size())) {
        return -1;
    } else if (const int old = m_channels[size_t(channel)].stream; old != 0) {
        if (const auto previous = findStream(old))
            previous->channel = -1;
    }
    m_channels[size_t(channel)] = Channel{stream, 255, paused};
    s->channel = channel;
    s->finished = false;
    return channel;
}

// The seek runs under decodeMutex alone so render keeps mixing; the queue is then dropped under
// m_mutex so no chunk decoded before the seek is heard. 10000 ms on a 5 s stream clamps to its
// length. A failed seek marks the decoder ended, so the stream finishes once played out.
bool AudioMixer::setTime(int stream, int ms) {
    std::shared_ptr<Stream> s;
    {
        std::lock_guard lock(m_mutex);
        s = findStream(stream);
    }
    if (!s || ms < 0)
        return false;
    std::lock_guard decodeLock(s->decodeMutex);
    const qint64 frame = std::min(msToFrames(ms, m_rate), s->length);
    const bool ok = s->decoder->seekToFrame(frame);
    std::lock_guard lock(m_mutex);
    s->queue.clear();
    s->queued = 0;
    s->position = frame;
    s->decoderEnded = !ok;
    s->finished = false;
    return ok;
}

int AudioMixer::getTime(int stream) {
    std::lock_guard lock(m_mutex);
    const auto s = findStream(stream);
    if (!s)
        return -1;
    return framesToMs(s->finished ? s->length : s->position, m_rate);
}

// m_mutex must be released before setTime, which takes decodeMutex first.
bool AudioMixer::stop(int stream) {
    {
        std::lock_guard lock(m_mutex);
        const auto s = findStream(stream);
        if (!s)
            return false;
        freeChannelOf(*s);
    }
    // A stopped stream starts again from its beginning.
    return setTime(stream, 0);
}

bool AudioMixer::setPaused(int channel, bool paused) {
    std::lock_guard lock(m_mutex);
    Channel* c = findChannel(channel);
    if (!c)
        return false;
    c->paused = paused;
    return true;
}

bool AudioMixer::setVolume(int channel, int volume) {
    std::lock_guard lock(m_mutex);
    Channel* c = findChannel(channel);
    if (!c)
        return false;
    c->volume = std::clamp(volume, 0, 255);
    return true;
}

int AudioMixer::getVolume(int channel) {
    std::lock_guard lock(m_mutex);
    const Channel* c = findChannel(channel);
    return c ? c->volume : -1;
}

// Only mode 2 loops; any other value turns looping off.
bool AudioMixer::setLoopMode(int channel, int mode) {
    std::lock_guard lock(m_mutex);
    const Channel* c = findChannel(channel);
    if (!c)
        return false;
    if (const auto s = findStream(c->stream)) {
        s->loop = mode == 2;
        // A stream whose decoder already ran out starts over when looping is turned on.
        if (s->loop && s->decoderEnded)
            s->decoderEnded = false;
    }
    return true;
}

// Returns true when it decoded a block or marked the end, false when nothing was needed. Queued
// 3000 with wanted 4096 decodes one block, leaving up to 7096 queued. When a looping stream's read
// returns nothing, it seeks to 0 and reads again; the chunk.start > 0 test keeps an empty file
// from looping forever.
bool AudioMixer::topUp(const std::shared_ptr<Stream>& s, qint64 wanted) {
    std::lock_guard decodeLock(s->decodeMutex);
    bool loop = false;
    {
        std::lock_guard lock(m_mutex);
        if (s->decoderEnded || s->queued >= wanted)
            return false;
        loop = s->loop;
    }
    Chunk chunk;
    chunk.start = s->decoder->nextFrame();
    int got = s->decoder->read(chunk.samples, DecodeBlockFrames);
    if (got == 0 && loop && chunk.start > 0 && s->decoder->seekToFrame(0)) {
        chunk.start = 0;
        got = s->decoder->read(chunk.samples, DecodeBlockFrames);
    }
    std::lock_guard lock(m_mutex);
    if (got == 0) {
        // A file that ends short of the length it announced still reports that length once played
        // out, so that whoever waits for the end position sees it reached.
        s->decoderEnded = true;
        return true;
    }
    s->queued += got;
    s->queue.push_back(std::move(chunk));
    return true;
}

void AudioMixer::prime(int stream) {
    std::shared_ptr<Stream> s;
    {
        std::lock_guard lock(m_mutex);
        s = findStream(stream);
    }
    if (s)
        topUp(s, DecodeBlockFrames);
}

// Streams are collected under the lock and decoded outside it; topUp is called before the || so no
// stream is skipped.
bool AudioMixer::decodeAhead() {
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [handle, s] : m_streams)
            streams.push_back(s);
    }
    bool worked = false;
    for (const auto& s : streams)
        worked = topUp(s, m_streamBufferFrames) || worked;
    return worked;
}

// Caller holds m_mutex. Volume 128 gives a gain of about 0.502. position follows the chunk's own
// start, so it stays right across a seek or a loop. If the queue runs dry early, the remaining
// frames stay silent.
void AudioMixer::mixChannel(Channel& channel, Stream& s, int frames) {
    const float gain = float(channel.volume) / 255.0f;
    float* acc = m_accumulator.data();
    int done = 0;
    while (done < frames && !s.queue.empty()) {
        Chunk& c = s.queue.front();
        const size_t available = c.samples.size() / 2 - c.used;
        const size_t take = std::min(available, size_t(frames - done));
        const float* from = c.samples.data() + c.used * 2;
        float* to = acc + size_t(done) * 2;
        for (size_t i = 0; i < take * 2; ++i)
            to[i] += from[i] * gain;
        c.used += take;
        done += int(take);
        s.queued -= qint64(take);
        s.position = c.start + qint64(c.used);
        if (c.used * 2 >= c.samples.size())
            s.queue.pop_front();
    }
    if (s.queue.empty() && s.decoderEnded) {
        // Played to its end: the channel is free again and the stream reports its length.
        s.finished = true;
        s.position = s.length;
        freeChannelOf(s);
    }
}

// Works in slices of at most m_mixBufferFrames: 10000 frames with a 4410-frame buffer become 4410,
// 4410 and 1180.
void AudioMixer::render(qint16* out, int frames) {
    while (frames > 0) {
        const int slice = std::min(frames, m_mixBufferFrames);
        if (m_decodeOnDemand) {
            // Repeats until every playing stream holds a slice or has ended, since each topUp adds
            // one block at most.
            for (;;) {
                std::vector<std::shared_ptr<Stream>> streams;
                {
                    std::lock_guard lock(m_mutex);
                    for (const auto& [handle, s] : m_streams)
                        if (s->channel >= 0)
                            streams.push_back(s);
                }
                bool worked = false;
                for (const auto& s : streams)
                    worked = topUp(s, slice) || worked;
                if (!worked)
                    break;
            }
        }
        {
            std::lock_guard lock(m_mutex);
            // Counted under the same lock that changes take, so a pass counted after a change
            // mixes with it.
            ++m_renders;
            std::fill_n(m_accumulator.begin(), size_t(slice) * 2, 0.0f);
            for (Channel& c : m_channels) {
                if (c.stream == 0 || c.paused)
                    continue;
                if (const auto s = findStream(c.stream))
                    mixChannel(c, *s, slice);
            }
            // Two interleaved samples per frame; rounds to nearest after clamping to -1..1.
            for (int i = 0; i < slice * 2; ++i) {
                const float v = std::clamp(m_accumulator[size_t(i)], -1.0f, 1.0f);
                out[i] = qint16(std::lrint(v * 32767.0f));
            }
        }
        out += size_t(slice) * 2;
        frames -= slice;
    }
}

} // namespace lumi::audio
