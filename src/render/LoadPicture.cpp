/*
 * Turns a picture file, or its bytes, into an RGB32 QImage. The file name's extension chooses a
 * kind, and the kind's reading class chooses the path. LoadPictureFromFile reads the bytes (except
 * for videos) and hands them to LoadPictureFromStream. That function tries the content readers,
 * then a built-in reader for some kinds, or makes a thumbnail for a video, then flattens the
 * result to RGB32 and crops it. DecodePreloaded runs the same decoding ahead of time and records
 * the file name and crop; LoadPicture reuses that result only when both still match the slide.
 */
#include "render/LoadPicture.h"

#include "platform/RegularFile.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"
#include "platform/video/VideoThumbnail.h"
#include "render/ContentReaders.h"
#include "render/PictureExtensions.h"
#include "show/FilePath.h"

#include <QFile>
#include <QPainter>
#include <cerrno>
#include <cstring>

namespace lumi::render {

namespace {

namespace image = platform::image;

// The built-in readers of the content-first kinds, asked when no content reader accepted.
image::Decoded readBuiltIn(int kind, const QByteArray& bytes) {
    // Every kind other than the three listed goes to the JPEG decoder.
    switch (kind) {
    case pkBmp:
        return image::decodeWithQt(bytes, "BMP");
    case pkWmf:
        return image::decodeMetafile(bytes);
    case pkIco:
        return image::decodeWithQt(bytes, "ICO");
    default:
        return image::decodeJpeg(bytes);
    }
}

// Cuts the rectangle out unscaled; parts of it outside the picture stay black.
QImage cropped(const QImage& picture, const show::TRectI& crop, QString* message, bool* ok) {
    *ok = true;
    // The 64-bit difference cannot overflow: Right = INT_MAX with Left = INT_MIN would overflow
    // int.
    const std::int64_t width = std::int64_t(crop.Right) - crop.Left;
    const std::int64_t height = std::int64_t(crop.Bottom) - crop.Top;
    // An empty or inverted rectangle gives a 0×0 image and still counts as success.
    if (width <= 0 || height <= 0)
        return QImage(0, 0, QImage::Format_RGB32);
    auto target = image::allocateImage(width, height);
    if (!target) {
        *ok = false;
        if (message)
            *message = QStringLiteral("The crop rectangle is too large");
        return {};
    }
    // The black fill is what shows where the rectangle reaches outside the picture.
    target->fill(Qt::black);
    QPainter painter(&*target);
    // Pixels are copied as they are, not blended onto the black.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), picture, QRect(crop.Left, crop.Top, int(width), int(height)));
    painter.end();
    return *target;
}

// Files larger than this are not pictures we could show anyway.
constexpr qint64 MaxPictureFileBytes = qint64(1) << 31;

} // namespace

QString applicationTitle() { return QStringLiteral("Lumivarquenstade Free-Standing"); }

LoadResult LoadPictureFromStream(const QByteArray& bytes, const QString& fileName, QImage& picture, QString* message,
                                 const show::TRectI& crop) {
    // An unknown extension returns before `picture` is touched.
    const ExtensionMatch match = FindPictureExtension(fileName);
    if (!match.found)
        return lrNotAPicture;
    LoadResult result = lrLoaded;
    QImage loaded(0, 0, QImage::Format_RGB32);
    QString why;
    switch (PictureExtensions[size_t(match.kind)].reading) {
    case ReadingClass::ContentThenBuiltIn:
    case ReadingClass::ContentOnly: {
        image::Decoded decoded;
        bool tried = false;
        // Content is tried before the extension's own reader, so bytes that match another format's
        // test are read as that format.
        if (const ContentReader* reader = identifyContent(bytes)) {
            decoded = reader->read(bytes, fileName);
            tried = true;
        } else if (PictureExtensions[size_t(match.kind)].reading == ReadingClass::ContentThenBuiltIn) {
            decoded = readBuiltIn(match.kind, bytes);
            tried = true;
        }
        if (tried && decoded.ok()) {
            loaded = decoded.image;
        } else if (tried) {
            result = lrFailed;
            why = decoded.error;
        }
        break;
    }
    // The result stays lrLoaded here; the thumbnail's message is only passed on.
    case ReadingClass::Video: {
        platform::video::VideoThumbnail thumbnail = platform::video::MakeVideoThumbnail(fileName);
        loaded = thumbnail.image;
        why = thumbnail.message;
        break;
    }
    case ReadingClass::Unreadable:
        result = lrFailed;
        why = applicationTitle() + QStringLiteral(" does not recognize the format of ") + fileName;
        break;
    case ReadingClass::NotAPicture:
        return lrNotAPicture;
    }
    // Every kind that got this far leaves a plain 32-bit picture behind, even after a failure.
    picture = loaded.format() == QImage::Format_RGB32 ? loaded : image::flattenOnBlack(loaded);
    // Crops only after a successful load; the default rectangle has Right 0 and so means no crop.
    if (result == lrLoaded && crop.Right > 0) {
        bool ok = true;
        QImage part = cropped(picture, crop, &why, &ok);
        if (ok)
            picture = part;
        else
            result = lrFailed;
    }
    // The message is written even on success, possibly empty.
    if (message)
        *message = why;
    return result;
}

LoadResult LoadPictureFromFile(const QString& fileName, QImage& picture, QString* message, const show::TRectI& crop) {
    const ExtensionMatch match = FindPictureExtension(fileName);
    if (!match.found)
        return lrNotAPicture;
    QByteArray bytes;
    // A video is opened by its name; its bytes are not needed here.
    if (match.kind != pkAvi) {
        QFile file;
        if (!platform::openRegularFile(file, fileName)) {
            if (message)
                *message = QStringLiteral("Cannot open file \"%1\". %2")
                               .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
            return lrFailed;
        }
        // Checking the size before readAll keeps a file larger than 2^31 bytes from being read
        // into memory.
        if (file.size() > MaxPictureFileBytes) {
            if (message)
                *message = QStringLiteral("The file \"%1\" is too large for a picture").arg(fileName);
            return lrFailed;
        }
        bytes = file.readAll();
        // On a read error, whatever readAll returned is discarded.
        if (file.error() != QFileDevice::NoError) {
            if (message)
                *message = QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString());
            return lrFailed;
        }
    }
    return LoadPictureFromStream(bytes, fileName, picture, message, crop);
}

void DecodePreloaded(const show::TSlide& slide, PreloadedPicture& preloaded) {
    // Stored names may differ in case from the files on this case-sensitive file system.
    preloaded.fileName = show::findFileIgnoringCase(slide.FileName);
    // The name and crop are recorded so that LoadPicture can tell whether this result still fits
    // the slide.
    preloaded.crop = slide.CropRect;
    // The message is not kept; only the result survives in `preloaded`.
    preloaded.result = LoadPictureFromStream(preloaded.bytes, preloaded.fileName, preloaded.picture, nullptr,
                                             preloaded.crop);
    // `decoded` is set last; LoadPicture ignores the other fields until it is true.
    preloaded.decoded = true;
}

LoadResult LoadPicture(const show::TSlide& slide, QImage& picture, const PreloadedPicture* preloaded) {
    const QString fileName = show::findFileIgnoringCase(slide.FileName);
    // The result is reused only when the resolved name and the crop both match, since the slide
    // may have changed after preloading.
    if (preloaded && preloaded->decoded && preloaded->fileName == fileName &&
        preloaded->crop == slide.CropRect) {
        // lrNotAPicture leaves `picture` untouched, as LoadPictureFromStream does.
        if (preloaded->result != lrNotAPicture)
            picture = preloaded->picture;
        return preloaded->result;
    }
    if (preloaded)
        return LoadPictureFromStream(preloaded->bytes, fileName, picture, nullptr, slide.CropRect);
    return LoadPictureFromFile(fileName, picture, nullptr, slide.CropRect);
}

// The check uses the stored name as it is, with no case-insensitive lookup.
bool IsVideo(const show::TSlide& slide) { return IsVideoFileName(slide.FileName); }

} // namespace lumi::render
