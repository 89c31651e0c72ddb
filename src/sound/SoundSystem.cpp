/*
 * Keeps two flags, loaded and started, so starting needs a successful load and does nothing once
 * the library has started.
 */
#include "sound/SoundSystem.h"

#include "platform/audio/SoundLibrary.h"

namespace lumi::sound {

namespace {
bool g_loaded = false;
bool g_started = false;
} // namespace

bool LoadSoundLibrary() {
    g_loaded = audio::soundLibrary().available();
    return g_loaded;
}

void StartSoundLibrary(int bufferMs) {
    if (!g_loaded || g_started)
        return;
    auto& library = audio::soundLibrary();
    library.setBufferSize(bufferMs);
    library.setOutput(audio::OutputWaveOut);
    // Holds init's result, so a device that fails to open leaves SoundStarted false and a later
    // start tries again.
    g_started = library.init(audio::OutputRate, audio::SoftwareChannels, 1);
}

void StopSoundLibrary() {
    if (g_loaded)
        audio::soundLibrary().close();
    g_started = false;
}

void UnloadSoundLibrary() {
    StopSoundLibrary();
    audio::releaseSoundLibrary();
    g_loaded = false;
}

bool SoundLibraryLoaded() { return g_loaded; }

bool SoundStarted() { return g_started; }

} // namespace lumi::sound
