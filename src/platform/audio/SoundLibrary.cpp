#include "platform/audio/SoundLibrary.h"

#include "platform/audio/MixerSoundLibrary.h"

#include <atomic>

namespace lumi::audio {

namespace {
std::atomic<SoundLibrary*> g_installed{nullptr};

SoundLibrary& realLibrary() {
    // Never destroyed: worker threads may still ask for a position while the process exits.
    static auto* library = new MixerSoundLibrary(MixerSoundLibrary::Output::Device);
    return *library;
}
} // namespace

SoundLibrary& soundLibrary() {
    SoundLibrary* installed = g_installed.load();
    return installed ? *installed : realLibrary();
}

void setSoundLibrary(SoundLibrary* library) { g_installed = library; }

} // namespace lumi::audio
