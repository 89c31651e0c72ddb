#pragma once
// ALSA reports a missing sound card on standard error by itself; the player then plays in silence
// and says nothing, so its messages are dropped unless debugging is on.
namespace lumi::audio {

// Call before SDL opens ALSA. The same library instance serves SDL, so the handler reaches it.
void quietAlsa();

} // namespace lumi::audio
