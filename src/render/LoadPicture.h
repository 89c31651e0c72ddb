#pragma once
// Turning a slide's picture file into a 32-bit bitmap of the picture's own size.
#include "show/Slide.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumi::render {

// What the loaders return; no other value occurs.
enum LoadResult : int {
    lrNotAPicture = 0, // the name's extension is not a picture type; nothing was done
    lrLoaded = 1,      // the picture now holds the picture (possibly empty, see below)
    lrFailed = 7,      // loading failed; the message says why
};

// The title that the message of an unreadable kind starts with.
QString applicationTitle();

// `bytes` are the file's bytes; `fileName` selects the reader (and names the file of a video). With
// result 1 the picture is RGB32: empty when a content-only kind was not recognised, else the picture
// cut to `crop` when crop.Right > 0. With 0 the picture is untouched.
LoadResult LoadPictureFromStream(const QByteArray& bytes, const QString& fileName, QImage& picture,
                                 QString* message = nullptr, const show::TRectI& crop = {});
// Reads the file, then as above; a file that can't be read gives 7 and the reason.
LoadResult LoadPictureFromFile(const QString& fileName, QImage& picture, QString* message = nullptr,
                               const show::TRectI& crop = {});

// A slide's picture as the preloading thread leaves it: the file's bytes and, once DecodePreloaded has
// run, the picture LoadPicture makes of them for that file and crop rectangle, with its result.
struct PreloadedPicture {
    QByteArray bytes;
    bool decoded = false;
    LoadResult result = lrNotAPicture;
    QImage picture = {};
    QString fileName = {};
    show::TRectI crop = {};
};

// Decodes the bytes as LoadPicture would for `slide`. The preloading thread calls it, so that the main
// thread gets a ready picture: decoding, a metafile's drawing above all, may take long.
void DecodePreloaded(const show::TSlide& slide, PreloadedPicture& preloaded);

// The slide's picture (FileName, CropRect): the preloaded picture when it was decoded for this file
// and crop, else decoded from the preloaded bytes when there are any, else read from the file.
LoadResult LoadPicture(const show::TSlide& slide, QImage& picture, const PreloadedPicture* preloaded);
// True when the slide's picture file is a video (avi).
bool IsVideo(const show::TSlide& slide);

} // namespace lumi::render
