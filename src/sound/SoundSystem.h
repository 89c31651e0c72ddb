#pragma once
// Starting and stopping the sound library for a play, and the player's two current sounds.
// The library is built in (FFmpeg, our mixer, SDL): "loading" succeeds when an audio system exists,
// and starting succeeds when a device opens. Without one, play goes on in silence, without a message.
#include "sound/Sound.h"

namespace lumi::sound {

// The player's current sounds (main thread). Set and cleared by the player; freed by StopSoundLibrary.
extern TSound* CurrentForeSound;
extern TSound* CurrentBackSound;

bool LoadSoundLibrary();
// Sets the mix buffer to `bufferMs` and opens the output at 44100 Hz with two channels.
void StartSoundLibrary(int bufferMs);
// Frees both current sounds (without end notifications) and closes the library.
void StopSoundLibrary();
void UnloadSoundLibrary();
bool SoundLibraryLoaded();
bool SoundStarted();

} // namespace lumi::sound
