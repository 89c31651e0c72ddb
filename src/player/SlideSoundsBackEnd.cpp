/*
 * Connects the player's sound interface to a sound manager. Each SlideSounds call is forwarded to
 * the manager, and its end and sync reports come back through hooks to whatever SoundEvents the
 * core installed. With FollowClock output it installs its own mixer as the process-wide sound
 * library; otherwise the destructor unloads the sound system's library instead. Under a virtual
 * clock it tells the headless host when the next report is due and settles the sound threads so
 * due reports get delivered.
 */
#include "player/SlideSoundsBackEnd.h"

#include "platform/Clock.h"
#include "platform/audio/MixerSoundLibrary.h"
#include "player/PlayerObserver.h"
#include "player/ZipAccess.h"
#include "show/SlideShow.h"
#include "sound/SoundSystem.h"
#include "sound/SoundThreads.h"

namespace lumi::player {

SlideSoundsBackEnd::SlideSoundsBackEnd(show::TSlideShow& show, ZipAccess* zip, Output output) : m_show(show) {
    if (output == Output::FollowClock) {
        m_library = std::make_unique<audio::MixerSoundLibrary>(audio::MixerSoundLibrary::Output::FollowClock);
        audio::setSoundLibrary(m_library.get());
    }
    // The hooks look up the events at call time, so a report that arrives while no events are set
    // is dropped.
    m_hooks.soundEnded = [this](int role) {
        if (SoundEvents* e = events())
            e->SoundEnded(role);
    };
    m_hooks.syncReached = [this] {
        if (SoundEvents* e = events())
            e->SyncReached();
    };
    // Only a zipped show gets extraction hooks, which extract one named file at a time.
    if (zip) {
        m_hooks.extract = [zip](const QString& name) { zip->extract({name}); };
        m_hooks.extractFolder = zip->ExtrBaseDir();
    }
    m_manager.setHooks(m_hooks);
}

SlideSoundsBackEnd::~SlideSoundsBackEnd() {
    // Stopping the sounds has joined their threads: nothing uses the library after this.
    m_manager.stopLibrary();
    // The global pointer is cleared here in the body, before the member destructor frees the mixer
    // it points to.
    if (m_library)
        audio::setSoundLibrary(nullptr);
    else
        sound::UnloadSoundLibrary();
}

void SlideSoundsBackEnd::setObserver(PlayerObserver* observer) {
    // Clearing first means a null observer turns sound tracing off; the hooks go to the manager
    // again so the change reaches it.
    m_hooks.trace = nullptr;
    if (observer)
        m_hooks.trace = [observer](const sound::SoundTraceEvent& e) {
            observer->sound(e.ms, e.role, e.op, e.file, e.from, e.volume);
        };
    m_manager.setHooks(m_hooks);
}

void SlideSoundsBackEnd::setMixSink(std::function<void(const qint16*, int)> sink) {
    // Without FollowClock output there is no mixer, so the sink is dropped.
    if (m_library)
        m_library->setSink(std::move(sink));
}

// The back end is built in: there is no library file to look for in either folder.
void SlideSoundsBackEnd::loadLibrary(const QString&, const QString&) { m_manager.startLibrary(); }

void SlideSoundsBackEnd::stopLibrary() { m_manager.stopLibrary(); }

bool SlideSoundsBackEnd::ManageSound(show::TSlide& slide, bool paused, bool foreground, bool background) {
    return m_manager.ManageSound(slide, paused, foreground, background);
}

bool SlideSoundsBackEnd::hasCurrent(int role) const { return m_manager.hasCurrent(role); }
void SlideSoundsBackEnd::reportEnd(int role) { m_manager.reportEnd(role); }
void SlideSoundsBackEnd::setSyncPoint(int role, int ms) { m_manager.setSyncPoint(role, ms); }
void SlideSoundsBackEnd::disconnectReports() { m_manager.disconnectReports(); }
void SlideSoundsBackEnd::pauseAll() { m_manager.pauseAll(); }
void SlideSoundsBackEnd::resumeAll() { m_manager.resumeAll(); }
void SlideSoundsBackEnd::StopSounds() { m_manager.StopSounds(); }
void SlideSoundsBackEnd::SyncSoundsTo(int index) { m_manager.SyncSoundsTo(m_show, index); }

std::optional<qint64> SlideSoundsBackEnd::nextReportUs() const {
    auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::clock());
    // Under the real clock the host needs no stopping points, so no report time is given.
    if (!clock)
        return std::nullopt;
    // Something is already due (a worker woke, a report waits for the main thread): now.
    if (!sound::soundThreadsSettled())
        return clock->nowUs();
    return clock->nextWakeUs();
}

void SlideSoundsBackEnd::deliverDueReports() {
    if (dynamic_cast<platform::VirtualClock*>(&platform::clock()))
        sound::settleSoundThreads();
}

} // namespace lumi::player
