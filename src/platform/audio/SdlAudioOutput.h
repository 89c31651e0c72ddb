#pragma once
// The audio device, through SDL: 16-bit stereo at the mixer's rate, pulled by SDL's audio thread.
#include <QtGlobal>
#include <functional>

namespace lumi::audio {

class SdlAudioOutput {
public:
    using Render = std::function<void(qint16* out, int frames)>;

    // SDL's audio system starts (a driver exists); stays started for the process.
    static bool systemAvailable();

    ~SdlAudioOutput() { close(); }
    // Opens the default device and starts pulling `render`; false (silently) without a device.
    bool open(int rate, Render render);
    void close();
    bool isOpen() const { return m_device != 0; }
    // Frames per device period: how far ahead of the speaker the mix is made.
    int periodFrames() const { return m_periodFrames; }

private:
    static void callback(void* self, quint8* stream, int bytes);

    quint32 m_device = 0;
    int m_periodFrames = 0;
    Render m_render;
};

} // namespace lumi::audio
