#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/QuietAlsa.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace lumi::audio {

namespace {
// About 12 ms at 44.1 kHz: a volume change reaches the speaker within a period or two.
constexpr int DevicePeriodFrames = 512;
} // namespace

bool SdlAudioOutput::systemAvailable() {
    static const bool started = [] {
        SDL_SetMainReady();
        quietAlsa();
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }();
    return started;
}

bool SdlAudioOutput::open(int rate, Render render) {
    close();
    if (!systemAvailable())
        return false;
    m_render = std::move(render);
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = DevicePeriodFrames;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device wants.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_render = nullptr;
        return false;
    }
    m_periodFrames = have.samples;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::close() {
    if (m_device != 0) {
        // Waits for a running callback to return.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    m_render = nullptr;
}

void SdlAudioOutput::callback(void* self, quint8* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->m_render(reinterpret_cast<qint16*>(stream), bytes / int(2 * sizeof(qint16)));
}

} // namespace lumi::audio
