// GIF through giflib: the first frame over the logical screen's background colour.
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"

#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace lumi::platform::image {

namespace {

// Handed to giflib as UserData: the bytes stay owned by the caller, and position counts how far
// readGif has consumed them.
struct MemoryReader {
    const QByteArray* bytes;
    int position = 0;
};

// giflib's input callback: copies up to size bytes and returns how many, so near the end it
// returns fewer than asked, which giflib sees as a short read, instead of reading past the array.
int readGif(GifFileType* gif, GifByteType* buffer, int size) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const int left = int(reader->bytes->size()) - reader->position;
    // Clamped at zero so a position at or past the end copies nothing; e.g. 10 bytes left with 256
    // asked copies 10.
    const int n = std::max(0, std::min(size, left));
    std::memcpy(buffer, reader->bytes->constData() + reader->position, size_t(n));
    reader->position += n;
    return n;
}

QString gifError(int code) {
    const char* text = GifErrorString(code);
    return QStringLiteral("GIF error: %1").arg(text ? QString::fromLatin1(text) : QString::number(code));
}

// A missing map or an index outside it reads as black, so a bad background index or pixel value
// never reads past the colour table.
QRgb colourAt(const ColorMapObject* map, int index) {
    if (!map || index < 0 || index >= map->ColorCount)
        return qRgb(0, 0, 0);
    const GifColorType& c = map->Colors[index];
    return qRgb(c.Red, c.Green, c.Blue);
}

// Closes the handle on every return from decodeGif once DGifOpen has succeeded; the close error is
// ignored.
struct Closer {
    GifFileType* gif;
    ~Closer() {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

} // namespace

Decoded decodeGif(const QByteArray& bytes) {
    MemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readGif, &error);
    if (!gif)
        return Decoded::failure(gifError(error));
    Closer closer{gif};
    // The image takes the logical screen's size; the frame is placed on it at its own offset.
    auto allocated = allocateImage(gif->SWidth, gif->SHeight);
    if (!allocated)
        return Decoded::failure(QStringLiteral("GIF picture too large or empty (%1 x %2)").arg(gif->SWidth).arg(gif->SHeight));
    QImage image = std::move(*allocated);
    image.fill(colourAt(gif->SColorMap, gif->SBackGroundColor));

    // Stays -1, which no pixel value matches, unless a graphics control extension before the frame
    // names a transparent index.
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return Decoded::failure(gifError(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            return Decoded::failure(QStringLiteral("GIF error: no image in the file"));
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return Decoded::failure(gifError(gif->Error));
            while (block) {
                // Graphics control block: block[0] is its length, bit 0 of block[1] marks
                // transparency and block[4] holds the index; the length test keeps block[4] inside
                // the block.
                if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4 && (block[1] & 1))
                    transparent = block[4];
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return Decoded::failure(gifError(gif->Error));
            }
            continue;
        }
        // Other record types carry nothing used here and are skipped.
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return Decoded::failure(gifError(gif->Error));
        const GifImageDesc& desc = gif->Image;
        if (!pictureSizeAllowed(desc.Width, desc.Height))
            return Decoded::failure(QStringLiteral("GIF frame too large or empty (%1 x %2)").arg(desc.Width).arg(desc.Height));
        // A frame without its own colour table uses the global one.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        std::vector<GifPixelType> line(size_t(desc.Width));
        // Interlaced frames store rows in four passes.
        std::vector<int> rows;
        rows.reserve(size_t(desc.Height));
        if (desc.Interlace) {
            // Pass 1 takes every eighth row from 0, pass 2 every eighth from 4, pass 3 every
            // fourth from 2, pass 4 the odd rows; an 8-row frame is read as 0, 4, 2, 6, 1, 3, 5,
            // 7.
            constexpr int start[] = {0, 4, 2, 1};
            constexpr int step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < desc.Height; y += step[pass])
                    rows.push_back(y);
        } else {
            for (int y = 0; y < desc.Height; ++y)
                rows.push_back(y);
        }
        for (int row : rows) {
            // Every line is read even when it falls off the screen, so the decoder stays in step
            // with the stream.
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                return Decoded::failure(gifError(gif->Error));
            const int y = desc.Top + row;
            if (y < 0 || y >= image.height())
                continue;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < desc.Width; ++x) {
                const int screenX = desc.Left + x;
                if (screenX >= image.width())
                    continue;
                // Transparent pixels show black, as every other format's transparency does.
                out[screenX] =
                    line[size_t(x)] == transparent ? qRgb(0, 0, 0) : colourAt(map, line[size_t(x)]);
            }
        }
        // Only the first image record is drawn; returning here leaves any later frames unread.
        return {image, {}};
    }
}

} // namespace lumi::platform::image
