#include "sound/SoundSystem.h"

#include "platform/audio/SoundLibrary.h"

namespace lumi::sound {

TSound* CurrentForeSound = nullptr;
TSound* CurrentBackSound = nullptr;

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
    g_started = library.init(audio::OutputRate, audio::SoftwareChannels, 1);
}

void StopSoundLibrary() {
    delete CurrentForeSound;
    delete CurrentBackSound;
    if (g_loaded)
        audio::soundLibrary().close();
    g_started = false;
    CurrentForeSound = nullptr;
    CurrentBackSound = nullptr;
}

void UnloadSoundLibrary() { g_loaded = false; }

bool SoundLibraryLoaded() { return g_loaded; }

bool SoundStarted() { return g_started; }

} // namespace lumi::sound
