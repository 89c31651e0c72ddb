#pragma once
// The largest picture any decoder or bitmap helper will allocate. Pictures are outside input: a
// header that claims a huge size must fail cleanly instead of exhausting memory.
#include <QImage>
#include <QSize>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

namespace lumi::platform::image {

// Default: 16384 x 16384 pixels of 4 bytes.
constexpr std::int64_t DefaultPictureLimitBytes = std::int64_t(16384) * 16384 * 4;

inline std::atomic<std::int64_t>& pictureLimitSetting() {
    static std::atomic<std::int64_t> limit{DefaultPictureLimitBytes};
    return limit;
}
inline std::int64_t pictureLimitBytes() { return pictureLimitSetting().load(std::memory_order_relaxed); }
inline void setPictureLimitBytes(std::int64_t bytes) { pictureLimitSetting().store(bytes, std::memory_order_relaxed); }

// While a show plays, a picture may have a few times the pixels of the screen it plays on, but never
// fewer than a camera's picture: anything larger costs memory and seconds and shows nothing more.
constexpr std::int64_t ScreenMultiple = 8;
constexpr std::int64_t CameraPixels = std::int64_t(6000) * 4000;
inline std::int64_t pictureLimitForScreen(QSize screen) {
    const std::int64_t pixels = std::int64_t(std::max(screen.width(), 1)) * std::max(screen.height(), 1);
    return std::max(ScreenMultiple * pixels, CameraPixels) * 4;
}

// True when a width x height picture of 4 bytes per pixel is allowed (both edges positive).
inline bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX / 4 || height > INT32_MAX)
        return false;
    return width * height * 4 <= pictureLimitBytes();
}

// A 32-bit (B,G,R,X in memory) image of the size, or nothing when the size is refused or memory is short.
inline std::optional<QImage> allocateImage(std::int64_t width, std::int64_t height,
                                           QImage::Format format = QImage::Format_RGB32) {
    if (!pictureSizeAllowed(width, height))
        return std::nullopt;
    QImage image(int(width), int(height), format);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace lumi::platform::image
