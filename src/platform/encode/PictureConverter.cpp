/*
 * Converts 32-bit BGRX pictures into YUV 4:2:0 frames of the same size through one swscale
 * context. make sets the context up once per size with BT.709 coefficients, and convert reuses it
 * for every picture.
 */
#include "platform/encode/PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace lumi::encode {

struct PictureConverter::Impl {
    SwsContext* scale = nullptr;

    ~Impl() { sws_freeContext(scale); }
};

PictureConverter::PictureConverter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PictureConverter::~PictureConverter() = default;

std::unique_ptr<PictureConverter> PictureConverter::make(QSize size) {
    auto impl = std::make_unique<Impl>();
    // Source and destination share a size, so only the pixel layout changes; chroma is bicubically
    // subsampled to half size.
    impl->scale = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGR0, size.width(), size.height(),
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!impl->scale)
        return nullptr;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Source range 1 (full) to destination range 0 (limited), with brightness 0 and contrast and
    // saturation at 1 << 16, which is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(impl->scale, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return std::unique_ptr<PictureConverter>(new PictureConverter(std::move(impl)));
}

void PictureConverter::convert(const QImage& picture, AVFrame* frame) {
    Impl& d = *m_impl;
    const uint8_t* source[1] = {picture.constBits()};
    const int stride[1] = {int(picture.bytesPerLine())};
    // The picture is passed as a single packed plane, with its bytes-per-line as stride, over its
    // full height.
    sws_scale(d.scale, source, stride, 0, picture.height(), frame->data, frame->linesize);
}

} // namespace lumi::encode
