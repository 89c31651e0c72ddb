/*
 * Chooses the library in use. An installed one wins. Otherwise a device-backed MixerSoundLibrary
 * is created on first use and kept until releaseSoundLibrary drops it; the next call then makes a
 * fresh one.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/MixerSoundLibrary.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace lumi::audio {

namespace {
std::atomic<SoundLibrary*> g_installed{nullptr};
std::mutex g_realMutex;
std::unique_ptr<SoundLibrary> g_real;

SoundLibrary& realLibrary() {
    std::lock_guard lock(g_realMutex);
    if (!g_real)
        g_real = std::make_unique<MixerSoundLibrary>(MixerSoundLibrary::Output::Device);
    return *g_real;
}
} // namespace

void releaseSoundLibrary() {
    std::lock_guard lock(g_realMutex);
    g_real.reset();
}

// The installed pointer is read without g_realMutex; the real library is created only when nothing
// is installed.
SoundLibrary& soundLibrary() {
    SoundLibrary* installed = g_installed.load();
    return installed ? *installed : realLibrary();
}

void setSoundLibrary(SoundLibrary* library) { g_installed = library; }

} // namespace lumi::audio
