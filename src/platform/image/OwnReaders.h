#pragma once
// Small readers of our own for formats no packaged library reads. Each pair is the content check
// and the decoder; the decoders check every length and offset against the bytes they have.
#include "platform/image/Decoders.h"

namespace lumi::platform::image {

// DOS binary Encapsulated PostScript: the TIFF or metafile preview it carries.
bool isEpsBinary(const QByteArray& bytes);
Decoded decodeEpsPreview(const QByteArray& bytes);

// Wavefront RLA (run-length encoded channels, bottom-up scanlines).
bool isRla(const QByteArray& bytes);
Decoded decodeRla(const QByteArray& bytes);

// Autodesk Animator CEL/PIC: 8-bit pixels with a 6-bit palette.
bool isAnimatorCel(const QByteArray& bytes);
Decoded decodeAnimatorCel(const QByteArray& bytes);

// Kodak Photo CD: the base image (768 x 512) of an image pack.
bool isPhotoCd(const QByteArray& bytes);
Decoded decodePhotoCd(const QByteArray& bytes);

// Dr. Halo CUT: run-length 8-bit pixels; the palette lives in a .pal file beside the picture
// (greys without one).
bool isHaloCut(const QByteArray& bytes);
Decoded decodeHaloCut(const QByteArray& bytes, const QString& fileName);

// Photoshop: the composite image of PSD and PSB files.
bool isPhotoshop(const QByteArray& bytes);
Decoded decodePhotoshop(const QByteArray& bytes);

// Paint Shop Pro files are recognised by their signature.
bool isPaintShopPro(const QByteArray& bytes);
Decoded decodePaintShopPro(const QByteArray& bytes);

// Windows metafiles (with or without the placeable header), played back into a bitmap.
Decoded decodeMetafile(const QByteArray& bytes);

} // namespace lumi::platform::image
