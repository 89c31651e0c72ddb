#pragma once
// Sounds for the built-in demo show, synthesised here so that no recording ships with the project.
#include <QByteArray>

namespace lumi::sound {

// A quiet looping arpeggio of `seconds`, as a 16-bit mono PCM WAV file.
QByteArray demoMusicWav(int seconds = 16);
// A two-second chime that dies away: a sound for a slide that waits for it to end.
QByteArray demoChimeWav();

} // namespace lumi::sound
