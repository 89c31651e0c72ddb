#pragma once
// The program writes no log: what the libraries it uses print on their own (Qt, FFmpeg, ALSA) is
// dropped, unless the environment variable LUMI_DEBUG is set to anything but 0.
namespace lumi::platform {

bool debugLogging();

// Drops Qt's debug, info, warning and critical messages (fatal ones still end the program).
void quietQtMessages();

} // namespace lumi::platform
