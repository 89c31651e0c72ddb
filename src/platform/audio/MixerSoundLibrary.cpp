/*
 * Puts the SoundLibrary interface onto one shared AudioMixer. Each stream and channel call
 * forwards to the mixer, and while there is none it fails with 0, -1 or false. init builds the
 * mixer, and the output kind decides who drives it. Device opens SDL with a callback that renders
 * from the mixer, and a feeder thread decodes ahead. Pull and FollowClock make the mixer decode on
 * demand instead. In FollowClock, every call first renders the mix up to the shared clock's
 * present and hands it to the sink. Calls hold the mixer through a shared_ptr taken under m_mutex,
 * so close resetting it does not pull it from under a call in progress.
 */
#include "platform/audio/MixerSoundLibrary.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace lumi::audio {

namespace {
// The feeder looks again this often even when nothing woke it (the device drains the buffers).
constexpr auto FeedInterval = std::chrono::milliseconds(10);
} // namespace

MixerSoundLibrary::MixerSoundLibrary(Output output) : m_outputKind(output) {}

MixerSoundLibrary::~MixerSoundLibrary() { close(); }

bool MixerSoundLibrary::available() {
    return m_outputKind != Output::Device || SdlAudioOutput::systemAvailable();
}

// Clamped to 10..5000 ms, so 5 becomes 10. The value only reaches a mixer built by a later init.
void MixerSoundLibrary::setBufferSize(int ms) { m_mixBufferMs = std::clamp(ms, 10, 5000); }

void MixerSoundLibrary::setOutput(int outputType) { m_outputType = outputType; }

// Copies the pointer under the lock. The caller's copy keeps the mixer alive even if close resets
// m_mixer meanwhile.
std::shared_ptr<AudioMixer> MixerSoundLibrary::mixer() const {
    std::lock_guard lock(m_mutex);
    return m_mixer;
}

// In FollowClock mode a query first renders up to the clock, so the positions it reports match the
// clock's present.
std::shared_ptr<AudioMixer> MixerSoundLibrary::active() {
    auto m = mixer();
    if (m && m_outputKind == Output::FollowClock)
        catchUp(*m);
    return m;
}

void MixerSoundLibrary::catchUp(AudioMixer& m) {
    // Serialises catch-ups so two threads never render the same span twice or interleave their
    // frames at the sink.
    std::lock_guard lock(m_catchUpMutex);
    // Frames owed since init, multiplied before dividing to keep precision. For example, 250 ms
    // after init at 48000 Hz: 250000 * 48000 / 1000000 = 12000 frames.
    const qint64 due = (platform::clock().nowUs() - m_originUs) * m.rate() / 1000000;
    while (m_renderedFrames < due) {
        // Each pass is capped by the scratch buffer, whose size counts interleaved stereo samples,
        // hence the halving. At 44100 Hz the scratch holds 8820 samples (4410 frames), so 12000
        // due frames render as 4410, 4410, 3180.
        const int frames = int(std::min<qint64>(due - m_renderedFrames, qint64(m_scratch.size() / 2)));
        m.render(m_scratch.data(), frames);
        if (m_sink)
            m_sink(m_scratch.data(), frames);
        m_renderedFrames += frames;
    }
}

// active() does the whole catch-up; its result is not needed.
void MixerSoundLibrary::renderUpToClock() { active(); }

// Taken under the catch-up mutex so the sink is not swapped during a pass.
void MixerSoundLibrary::setSink(Sink sink) {
    std::lock_guard lock(m_catchUpMutex);
    m_sink = std::move(sink);
}

bool MixerSoundLibrary::init(int mixRate, int maxSoftwareChannels, int /*flags*/) {
    // Already started: returns true and the new rate and channel count are ignored.
    if (mixer())
        return true;
    // Rates outside 8000..192000 Hz or channel counts outside 1..64 are refused before anything is
    // built.
    if (mixRate < 8000 || mixRate > 192000 || maxSoftwareChannels < 1 || maxSoftwareChannels > 64)
        return false;
    auto made = std::make_shared<AudioMixer>(mixRate, maxSoftwareChannels, m_mixBufferMs, m_streamBufferMs);
    if (m_outputKind == Output::Pull) {
        // Pull mode has no feeder thread, so the mixer must decode while rendering.
        made->setDecodeOnDemand(true);
    } else if (m_outputKind == Output::FollowClock) {
        made->setDecodeOnDemand(true);
        std::lock_guard lock(m_catchUpMutex);
        // The clock's present at init is frame 0 of the mix; catchUp measures from here.
        m_originUs = platform::clock().nowUs();
        m_renderedFrames = 0;
        m_scratch.assign(size_t(mixRate / 10) * 2, 0); // a tenth of a second per pass
    } else {
        // The callback captures a raw pointer. close shuts the device before releasing the mixer,
        // so the callback never outlives it.
        AudioMixer* raw = made.get();
        // If no device opens, the new mixer is dropped and m_mixer stays null.
        if (!m_output.open(mixRate, [raw](qint16* out, int frames) { raw->render(out, frames); }))
            return false;
        m_feedStop = false;
        m_feeder = std::thread([this] { feed(); });
    }
    // Published last, so the other calls see a mixer only once its output is set up.
    std::lock_guard lock(m_mutex);
    m_mixer = std::move(made);
    return true;
}

void MixerSoundLibrary::close() {
    // The device first: after this no callback touches the mixer.
    m_output.close();
    // Only Device mode starts a feeder. The stop flag is set under the feed mutex so the feeder
    // cannot check it, miss the change, and then sleep.
    if (m_feeder.joinable()) {
        {
            std::lock_guard lock(m_feedMutex);
            m_feedStop = true;
        }
        m_feedWake.notify_all();
        m_feeder.join();
    }
    std::lock_guard lock(m_mutex);
    // Calls still holding a copy from mixer() keep the mixer until they return.
    m_mixer.reset();
}

// Decodes ahead in a loop. When decodeAhead did work it goes round again at once. Otherwise it
// sleeps up to FeedInterval, or until a notify from streamOpen, streamSetTime, setLoopMode or
// close.
void MixerSoundLibrary::feed() {
    for (;;) {
        const auto m = mixer();
        const bool worked = m && m->decodeAhead();
        std::unique_lock lock(m_feedMutex);
        if (m_feedStop)
            return;
        if (!worked)
            m_feedWake.wait_for(lock, FeedInterval, [this] { return m_feedStop; });
    }
}

// Clamped to 100..10000 ms. Only a mixer built by a later init uses it.
void MixerSoundLibrary::streamSetBufferSize(int ms) { m_streamBufferMs = std::clamp(ms, 100, 10000); }

StreamHandle MixerSoundLibrary::streamOpen(const QString& path, int mode, qint64 offset, qint64 length) {
    const auto m = active();
    if (!m)
        return 0;
    // The decoder is asked for audio at the mixer's own rate.
    auto decoder = AudioDecoder::open(path, offset, length, m->rate());
    if (!decoder)
        return 0;
    // Only the loop bit matters: ModeLooping 306 & 2 gives looping, ModeNormal 304 & 2 gives none.
    const int handle = m->openStream(std::move(decoder), (mode & ModeLoopBit) != 0);
    // Wakes the feeder so the new stream starts filling at once.
    m_feedWake.notify_all();
    return handle;
}

int MixerSoundLibrary::streamGetLengthMs(StreamHandle stream) {
    const auto m = active();
    return m ? m->lengthMs(stream) : -1;
}

int MixerSoundLibrary::streamPlayEx(int channel, StreamHandle stream, int /*dspUnit*/, bool startPaused) {
    const auto m = active();
    return m ? m->play(channel, stream, startPaused) : -1;
}

bool MixerSoundLibrary::streamSetTime(StreamHandle stream, int ms) {
    const auto m = active();
    const bool ok = m && m->setTime(stream, ms);
    // Only the device output primes the stream after a seek; the other modes decode on demand
    // while rendering.
    if (ok && m_outputKind == Output::Device)
        m->prime(stream);
    m_feedWake.notify_all();
    return ok;
}

int MixerSoundLibrary::streamGetTime(StreamHandle stream) {
    const auto m = active();
    return m ? m->getTime(stream) : -1;
}

bool MixerSoundLibrary::streamStop(StreamHandle stream) {
    const auto m = active();
    return m && m->stop(stream);
}

bool MixerSoundLibrary::streamClose(StreamHandle stream) {
    const auto m = active();
    return m && m->closeStream(stream);
}

bool MixerSoundLibrary::setPaused(int channel, bool paused) {
    const auto m = active();
    return m && m->setPaused(channel, paused);
}

bool MixerSoundLibrary::setVolume(int channel, int volume) {
    const auto m = active();
    return m && m->setVolume(channel, volume);
}

int MixerSoundLibrary::getVolume(int channel) {
    const auto m = active();
    return m ? m->getVolume(channel) : -1;
}

bool MixerSoundLibrary::setLoopMode(int channel, int loopMode) {
    const auto m = active();
    const bool ok = m && m->setLoopMode(channel, loopMode);
    m_feedWake.notify_all();
    return ok;
}

// Silence fills frames × 2 channels × 2 bytes, so 512 frames clear 2048 bytes.
void MixerSoundLibrary::render(qint16* out, int frames) {
    if (const auto m = mixer())
        m->render(out, frames);
    else
        std::memset(out, 0, size_t(frames) * 2 * sizeof(qint16));
}

} // namespace lumi::audio
