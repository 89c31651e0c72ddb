#pragma once
// The slide sounds of a play through the sound back end: the player's sound seam filled in.
#include "player/SlideSounds.h"
#include "sound/SlideSoundManager.h"

#include <functional>
#include <memory>

namespace lumi::audio {
class MixerSoundLibrary;
}
namespace lumi::show {
class TSlideShow;
}

namespace lumi::player {

class PlayerObserver;
class ZipAccess;

class SlideSoundsBackEnd final : public SlideSounds {
public:
    // Where the sound goes: the sound library in use (the audio device, unless a test installed a fake),
    // or, for a headless play in virtual time, a mix made as the shared clock moves and not heard.
    enum class Output { Device, FollowClock };

    // `zip` (may be null) extracts sound files the working folder lacks.
    SlideSoundsBackEnd(show::TSlideShow& show, ZipAccess* zip, Output output = Output::Device);
    ~SlideSoundsBackEnd() override;

    // Receives the sound events of the trace (may be null).
    void setObserver(PlayerObserver* observer);
    // FollowClock: receives the mix as it is made, interleaved stereo frames at the output rate.
    void setMixSink(std::function<void(const qint16* frames, int count)> sink);

    void loadLibrary(const QString& programFolder, const QString& showFolder) override;
    void stopLibrary() override;
    bool ManageSound(show::TSlide& slide, bool paused, bool foreground, bool background) override;
    bool hasCurrent(int role) const override;
    void reportEnd(int role) override;
    void setSyncPoint(int role, int ms) override;
    void disconnectReports() override;
    void pauseAll() override;
    void resumeAll() override;
    void StopSounds() override;
    void SyncSoundsTo(int index) override;
    std::optional<qint64> nextReportUs() const override;
    void deliverDueReports() override;

private:
    show::TSlideShow& m_show;
    sound::SlideSoundManager m_manager;
    sound::SlideSoundManager::Hooks m_hooks;
    std::unique_ptr<audio::MixerSoundLibrary> m_library; // FollowClock: installed for our lifetime
};

} // namespace lumi::player
