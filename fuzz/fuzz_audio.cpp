// The audio decoder over a byte range of a file: the first four bytes give the range's start, the
// rest is the file; the whole range is decoded.
#include "FuzzSupport.h"
#include "platform/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    if (size < 4)
        return 0;
    const qint64 offset = (data[0] | (data[1] << 8)) % qint64(size - 3);
    const QString path = lumi::fuzz::asFile(QStringLiteral("sound"), data + 4, size - 4);
    auto decoder = lumi::audio::AudioDecoder::open(path, offset, 0, 22050);
    if (!decoder)
        return 0;
    std::vector<float> buffer;
    for (int blocks = 0; blocks < 4096; ++blocks) {
        buffer.clear();
        if (decoder->read(buffer, 1024) <= 0)
            break;
    }
    return 0;
}
