#pragma once
// Decoders for the picture formats, each turning a file's bytes into a 32-bit image (B, G, R, X in
// memory) or an error text. Every decoder checks the picture's size against the picture limit before
// it allocates, and a truncated or lying file gives an error, never a crash.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumi::platform::image {

struct Decoded {
    QImage image;  // Format_RGB32 when decoding succeeded
    QString error; // why not, otherwise
    bool ok() const { return !image.isNull(); }
    static Decoded failure(const QString& why) { return {QImage(), why}; }
};

// Full size, best quality: slow integer DCT and fancy upsampling.
Decoded decodeJpeg(const QByteArray& bytes);
Decoded decodePng(const QByteArray& bytes);
Decoded decodeTiff(const QByteArray& bytes);
// The first frame, over the screen's background colour; transparent pixels are black.
Decoded decodeGif(const QByteArray& bytes);

enum class FfmpegImage { Targa, Pcx, Sgi, Pnm, Bmp };
Decoded decodeWithFfmpeg(const QByteArray& bytes, FfmpegImage format);

// Through Qt's image readers (`format` as Qt names it: "ICO", "BMP").
Decoded decodeWithQt(const QByteArray& bytes, const char* format);

// Pictures with transparency are drawn over black, as onto a fresh bitmap.
QImage flattenOnBlack(const QImage& image);

} // namespace lumi::platform::image
