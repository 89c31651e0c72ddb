// Paint Shop Pro files built from the format's block layout (version 6): attributes, palette, a layer
// bank of layers with their channels.
#include "render/LoadPicture.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace lumi::render {
namespace {

// Little-endian byte builder. Each call appends its bytes and returns the builder, so a record's
// fields chain in file order.
struct Writer {
    QByteArray b;
    Writer& u8(int v) { b.append(char(v)); return *this; }
    Writer& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Writer& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Writer& raw(const QByteArray& d) { b.append(d); return *this; }
};

// Wraps data in a block: the four-byte marker, a 16-bit id, then a 32-bit length that counts the
// data alone, so a reader can step over a block by its length. The ids used here are 0 for
// attributes, 2 for the palette, 3 for the bank that holds layers, 4 for a layer and 5 for a
// channel.
QByteArray block(int id, const QByteArray& data) {
    Writer w;
    w.raw(QByteArray("~BK\0", 4)).u16(id).u32(quint32(data.size())).raw(data);
    return w.b;
}

// Compression codes, written both into the attributes and into how each channel's bytes are
// packed.
enum { None = 0, Rle = 1, Lz77 = 2 };

// Packs one plane as the given code says; None hands the bytes back unchanged.
QByteArray pack(const QByteArray& plane, int compression) {
    if (compression == Lz77)
        return qCompress(plane).mid(4); // a zlib stream without Qt's length prefix
    if (compression == Rle) {
        // Each run is a count byte followed by that many literal bytes, so a 300-byte plane
        // becomes runs of 128, 128 and 44. No repeat runs are written, so the output grows by one
        // byte per 128 of plane.
        Writer w; // literal runs of up to 128 bytes
        for (qsizetype i = 0; i < plane.size(); i += 128)
            w.u8(int(std::min<qsizetype>(128, plane.size() - i))).raw(plane.mid(i, 128));
        return w.b;
    }
    return plane;
}

// A channel block. It opens with a header length of 16, which is the sum of the five fields before
// the data (three 32-bit and two 16-bit). Packed and unpacked sizes follow, so the reader knows
// both what to read and what to expect. Here channel types 1, 2 and 3 carry red, green and blue.
// Bitmap type 1 with channel type 0 is a mask, and bitmap type 0 with channel type 0 holds palette
// indices.
QByteArray channel(const QByteArray& plane, int compression, int bitmapType, int channelType) {
    const QByteArray packed = pack(plane, compression);
    Writer w;
    w.u32(16).u32(quint32(packed.size())).u32(quint32(plane.size())).u16(bitmapType).u16(channelType).raw(packed);
    return block(5, w.b);
}

// A layer block: an info chunk led by its own length (name, two rectangles, opacity and
// visibility), then an 8-byte chunk that ends in the channel count, then the channel blocks.
QByteArray layer(QRect saved, int opacity, bool visible, const std::vector<QByteArray>& channels) {
    Writer info;
    const QByteArray name = "Layer";
    info.u16(name.size()).raw(name).u8(1);
    // Far edges are written exclusive, because QRect's right() and bottom() are inclusive:
    // QRect(1, 1, 2, 2) goes out as 1, 1, 3, 3. Both rectangles get the same values.
    for (int v : {saved.left(), saved.top(), saved.right() + 1, saved.bottom() + 1})
        info.u32(quint32(v)); // image rectangle
    for (int v : {saved.left(), saved.top(), saved.right() + 1, saved.bottom() + 1})
        info.u32(quint32(v)); // saved rectangle
    info.u8(opacity).u8(0).u8(visible ? 1 : 0).u8(0).u8(0);
    Writer data;
    // The length counts its own four bytes. The bounds test finds the saved rectangle by its
    // offset from the name, so a field added before the rectangles moves that offset.
    data.u32(quint32(4 + info.b.size())).raw(info.b);
    data.u32(8).u16(1).u16(int(channels.size()));
    for (const QByteArray& c : channels)
        data.raw(c);
    return block(4, data.b);
}

// A whole file: the 32-byte signature, two 16-bit fields, the attributes block, then the caller's
// blocks in order.
QByteArray file(int width, int height, int depth, int compression, const QByteArray& blocks) {
    Writer attributes;
    // 46 is the attribute chunk's length including its own field, the sum of everything written on
    // this line and the next; it must change if a field is added.
    attributes.u32(46).u32(quint32(width)).u32(quint32(height)).raw(QByteArray(9, '\0')).u16(compression).u16(depth);
    // The palette entry count is 256 only at depth 8, which matches the palette block the palette
    // test adds.
    attributes.u16(1).u32(depth == 8 ? 256 : 0).u8(0).u32(0).u32(0).u16(1).u32(1);
    Writer w;
    w.raw(QByteArray("Paint Shop Pro Image File\n\x1a\0\0\0\0\0", 32)).u16(4).u16(0);
    w.raw(block(0, attributes.b)).raw(blocks);
    return w.b;
}

QByteArray filled(int n, int value) { return QByteArray(n, char(value)); }

// Three layers for each compression. The bottom layer fills the picture. The top layer covers (1,
// 1)-(2, 2) in blue, with a mask that clears its first pixel. A hidden layer of 9s comes last, so
// it would cover everything if visibility were ignored.
TEST(PaintShopPro, LayersWithChannelsAndMasks) {
    for (int compression : {None, Rle, Lz77}) {
        // Bottom: 4 x 3 of (200, 100, 50). Top: 2 x 2 of blue at (1, 1), its top-left pixel masked out.
        const QByteArray bottom = layer(QRect(0, 0, 4, 3), 255, true,
                                        {channel(filled(12, 200), compression, 0, 1), channel(filled(12, 100), compression, 0, 2),
                                         channel(filled(12, 50), compression, 0, 3)});
        QByteArray mask = filled(4, 255);
        // The mask's first byte belongs to picture pixel (1, 1); zero there lets the bottom layer
        // show through.
        mask[0] = 0;
        const QByteArray top = layer(QRect(1, 1, 2, 2), 255, true,
                                     {channel(filled(4, 0), compression, 0, 1), channel(filled(4, 0), compression, 0, 2),
                                      channel(filled(4, 255), compression, 0, 3), channel(mask, compression, 1, 0)});
        const QByteArray hidden = layer(QRect(0, 0, 4, 3), 255, false,
                                        {channel(filled(12, 9), compression, 0, 1), channel(filled(12, 9), compression, 0, 2),
                                         channel(filled(12, 9), compression, 0, 3)});
        // All layers go into one bank block in drawing order, bottom first, as the expected pixels
        // show.
        const QByteArray bytes = file(4, 3, 24, compression, block(3, bottom + top + hidden));
        QImage picture;
        QString why;
        ASSERT_EQ(LoadPictureFromStream(bytes, QStringLiteral("art.psp"), picture, &why), lrLoaded) << why.toStdString();
        ASSERT_EQ(picture.size(), QSize(4, 3));
        EXPECT_EQ(picture.pixel(0, 0), qRgb(200, 100, 50)) << compression;
        EXPECT_EQ(picture.pixel(1, 1), qRgb(200, 100, 50)) << compression; // masked out
        EXPECT_EQ(picture.pixel(2, 1), qRgb(0, 0, 255)) << compression;
        EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 0, 255)) << compression;

        // Cuts start at 8 bytes and step by 13, ending inside headers, lengths and packed data
        // alike.
        for (qsizetype cut = 8; cut < bytes.size(); cut += 13) {
            QImage damaged;
            QString message;
            const LoadResult r = LoadPictureFromStream(bytes.left(cut), QStringLiteral("art.psp"), damaged, &message);
            EXPECT_TRUE(r == lrLoaded || (r == lrFailed && !message.isEmpty())) << cut;
        }
        for (int seed = 0; seed < 150; ++seed) {
            QByteArray flipped = bytes;
            // Flips stay past the 32-byte signature so every copy still reaches this reader
            // instead of being turned away at identification.
            const qsizetype at = 32 + (seed * 31) % (flipped.size() - 32);
            flipped[at] = char(flipped[at] ^ (1 << (seed % 8)));
            QImage damaged;
            LoadPictureFromStream(flipped, QStringLiteral("art.psp"), damaged);
        }
    }
}

// One palette layer of six indices: 0, 40, up to 200. The palette maps index i to red 255 - i and
// blue i.
TEST(PaintShopPro, PaletteImages) {
    Writer palette;
    palette.u32(8).u32(256);
    for (int i = 0; i < 256; ++i)
        palette.u8(i).u8(0).u8(255 - i).u8(0); // blue, green, red, reserved
    QByteArray indices(6, '\0');
    for (int i = 0; i < 6; ++i)
        indices[i] = char(i * 40);
    const QByteArray bytes =
        file(3, 2, 8, Rle, block(2, palette.b) + block(3, layer(QRect(0, 0, 3, 2), 255, true, {channel(indices, Rle, 0, 0)})));
    QImage picture;
    QString why;
    // The .pspimage name is not a picture extension, so the bytes are not read at all.
    ASSERT_EQ(LoadPictureFromStream(bytes, QStringLiteral("art.pspimage"), picture, &why), lrNotAPicture);
    ASSERT_EQ(LoadPictureFromStream(bytes, QStringLiteral("art.psp"), picture, &why), lrLoaded) << why.toStdString();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    // Pixel (2, 1) is the sixth index, 5 * 40 = 200, which gives red 55 and blue 200.
    EXPECT_EQ(picture.pixel(2, 1), qRgb(255 - 200, 0, 200));
}

// What one small file may make the reader unpack: each layer fits the picture, has one plane of each
// kind, and all layers together unpack no more than a bounded multiple of the picture.
TEST(PaintShopPro, UnpackingIsBoundedByThePicture) {
    // 64 bytes is one full 8 x 8 plane, so every layer built from it exactly fits the picture.
    const QByteArray plane = filled(64, 7);
    const auto rgb = [&](std::vector<QByteArray> extra = {}) {
        std::vector<QByteArray> c{channel(plane, Lz77, 0, 1), channel(plane, Lz77, 0, 2),
                                  channel(plane, Lz77, 0, 3)};
        c.insert(c.end(), extra.begin(), extra.end());
        return c;
    };
    // Thirty full-size layers go past the total the reader allows, while one such layer stays
    // within it.
    QByteArray manyLayers;
    for (int i = 0; i < 30; ++i)
        manyLayers += layer(QRect(0, 0, 8, 8), 255, true, rgb());
    // right - left of a layer at the ends of the 32-bit range.
    QByteArray overflow = layer(QRect(0, 0, 8, 8), 255, true, rgb());
    // Offset of the saved rectangle: past the five-byte name, the byte after it and the 16 bytes
    // of the image rectangle. Adding 4, 8 and 12 reaches top, right and bottom.
    const qsizetype rect = overflow.indexOf("Layer") + 5 + 1 + 16;
    qToLittleEndian(quint32(0x80000000), overflow.data() + rect);
    // A left of 0x80000000 and a right of 0x7FFFFFFF make right - left leave the 32-bit range.
    qToLittleEndian(quint32(0x7FFFFFFF), overflow.data() + rect + 8);
    // bottom - top below INT_MIN: narrowed to int it would read as a height of 0x7FFF0000.
    QByteArray wraps = layer(QRect(0, 0, 8, 8), 255, true, rgb());
    qToLittleEndian(quint32(0x7FFFFFFF), wraps.data() + rect + 4);
    // Top 0x7FFFFFFF and bottom 0xFFFEFFFF (-65537) give bottom - top = -2147549184. Wrapped into
    // 32 bits that is 2147418112, the 0x7FFF0000 height; the expected outcome is an empty layer,
    // not a huge one.
    qToLittleEndian(quint32(0xFFFEFFFF), wraps.data() + rect + 12);
    struct Case {
        const char* name;
        QByteArray layers;
        bool loads;
    } const cases[] = {
        {"plain", layer(QRect(0, 0, 8, 8), 255, true, rgb()), true},
        {"planes_repeated", layer(QRect(0, 0, 8, 8), 255, true, rgb({channel(plane, Lz77, 0, 1)})), false},
        {"layer_larger_than_picture", layer(QRect(0, 0, 4000, 8), 255, true, rgb()), false},
        {"layers_past_the_total", manyLayers, false},
        {"rectangle_overflows", overflow, false},
        {"inverted_rectangle_is_an_empty_layer", wraps, true},
    };
    // Every case wraps its layers in the same 8 x 8 Lz77 file, so only the layers decide between
    // lrLoaded and lrFailed.
    for (const Case& c : cases) {
        QImage picture;
        QString why;
        const LoadResult r = LoadPictureFromStream(file(8, 8, 24, Lz77, block(3, c.layers)),
                                                   QStringLiteral("art.psp"), picture, &why);
        EXPECT_EQ(r, c.loads ? lrLoaded : lrFailed) << c.name << ": " << why.toStdString();
    }
}

} // namespace
} // namespace lumi::render
