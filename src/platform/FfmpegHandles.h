#pragma once
// Owning handles for FFmpeg objects and FFmpeg's error text, shared by the image, video and audio
// adapters (the only places that include FFmpeg).
#include "platform/LibraryLogs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <QString>
#include <memory>

namespace lumi::platform::ffmpeg {

struct InputClose {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// FFmpeg's own messages (a damaged file, an odd header in a good one) stay off the terminal: errors
// come back as values. Called before FFmpeg is used.
inline void quietLogs() {
    static const bool quiet = [] {
        av_log_set_level(debugLogging() ? AV_LOG_INFO : AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

inline QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace lumi::platform::ffmpeg
