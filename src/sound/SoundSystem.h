#pragma once
// Starting and stopping the sound library for a play.
// The library is built in (FFmpeg, our mixer, SDL): "loading" succeeds when an audio system exists,
// and starting succeeds when a device opens. Without one, play goes on in silence, without a message.
namespace lumi::sound {

bool LoadSoundLibrary();
// Sets the mix buffer to `bufferMs` and opens the output at 44100 Hz with two channels.
void StartSoundLibrary(int bufferMs);
// Closes the library (its sounds are stopped first by their owner).
void StopSoundLibrary();
// Frees the library's device and buffers; loading starts it afresh.
void UnloadSoundLibrary();
bool SoundLibraryLoaded();
bool SoundStarted();

} // namespace lumi::sound
