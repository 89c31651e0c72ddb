// Paint Shop Pro images: a signature, a version, then blocks ("~BK\0", an id, lengths). The general
// image attributes give the size and compression; the palette block gives 8-bit colours; each layer of
// the layer bank holds channels (red, green, blue, or one palette/grey channel, and an optional
// transparency mask) for its saved rectangle. Visible layers are drawn bottom to top with their
// opacity over white.
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace lumi::platform::image {

namespace {

// Decodes Paint Shop Pro files by walking their top-level blocks after a fixed header. The
// image-attributes block must come before the layer bank: it sets the size, depth and compression
// and allocates the white canvas. A palette block may replace the default greys at any point. In
// the layer bank, each layer block's channels are unpacked into whole planes, and a visible layer
// is then built as an ARGB picture and painted onto the canvas. Every block length is checked
// against its parent, and the total of unpacked channel bytes is capped relative to the canvas.
constexpr char Signature[] = "Paint Shop Pro Image File\n\x1a";
// The version words follow the signature at this offset.
constexpr int HeaderSize = 32;

enum BlockId : int { ImageBlock = 0, ColourBlock = 2, LayerStartBlock = 3, LayerBlock = 4, ChannelBlock = 5 };
enum Compression : int { None = 0, Rle = 1, Lz77 = 2 };
enum BitmapType : int { ImageBitmap = 0, TransparencyMask = 1 };
// Red, green, blue or one palette/grey plane, and a transparency mask.
constexpr size_t MaxChannels = 5;
// Channel bytes unpacked over all layers, per pixel of the picture.
constexpr std::int64_t MaxUnpackedPerPixel = 64;

// start and end bound the data that follows the ten-byte header; end lies within the limit given
// to readBlock.
struct Block {
    int id = -1;
    qsizetype start = 0; // first byte of the block's data
    qsizetype end = 0;
};

// Reads the block header at the reader's position.
std::optional<Block> readBlock(ByteReader& r, qsizetype limit) {
    // The header is the four bytes "~BK\0", a 16-bit id and a 32-bit data length: ten bytes, which
    // is why the main loop needs at least ten bytes to continue.
    if (r.u8() != '~' || r.u8() != 'B' || r.u8() != 'K' || r.u8() != 0)
        return std::nullopt;
    Block b;
    b.id = r.le16();
    const std::uint32_t length = r.le32();
    // The length is checked against the enclosing block's end, so a nested block cannot reach
    // outside its parent.
    if (r.failed() || length > std::uint64_t(limit - r.position()))
        return std::nullopt;
    b.start = r.position();
    b.end = b.start + qsizetype(length);
    return b;
}

struct Attributes {
    int width = 0;
    int height = 0;
    int compression = None;
    int depth = 0;
};

struct Channel {
    int bitmapType = 0;
    int channelType = 0;
    QByteArray data; // unpacked, one byte per pixel
};

bool unpack(const QByteArray& bytes, qsizetype at, std::uint32_t packed, std::uint32_t expected, int compression,
            QByteArray& out) {
    // packed is checked as unsigned against the remaining bytes, so a huge count fails instead of
    // wrapping.
    if (packed > std::uint64_t(bytes.size() - at))
        return false;
    const QByteArray in = bytes.mid(at, qsizetype(packed));
    if (compression == None) {
        out = in;
    } else if (compression == Rle) {
        out.clear();
        out.reserve(qsizetype(expected));
        for (qsizetype i = 0; i < in.size() && std::uint32_t(out.size()) < expected;) {
            // A count above 128 is a run of count - 128 copies of the next byte: 0x83 0x41 gives
            // "AAA". Otherwise count literal bytes follow: 0x02 'x' 'y' gives "xy".
            int count = quint8(in[i++]);
            if (count > 128) {
                if (i >= in.size())
                    return false;
                out.append(QByteArray(count - 128, in[i++]));
            } else {
                out.append(in.mid(i, count));
                i += count;
            }
        }
    } else if (compression == Lz77) {
        // Qt's inflate wants the expected size in front, big-endian.
        QByteArray framed(4, '\0');
        qToBigEndian(expected, framed.data());
        // A bad stream yields an empty array, which fails the size check below.
        out = qUncompress(framed + in);
    } else {
        return false;
    }
    // More output than expected is accepted; only a short plane fails, because pixels are indexed
    // up to the expected size.
    return std::uint32_t(out.size()) >= expected;
}

} // namespace

bool isPaintShopPro(const QByteArray& bytes) { return bytes.startsWith(QByteArray(Signature)); }

Decoded decodePaintShopPro(const QByteArray& bytes) {
    ByteReader r(bytes, HeaderSize);
    const int major = r.le16();
    r.skip(2);
    // Files of version 5 and before lay their blocks out differently.
    if (r.failed() || major < 4)
        return Decoded::failure(QStringLiteral("Paint Shop Pro files before version 6 can't be read"));
    Attributes attributes;
    std::array<QRgb, 256> palette{};
    // Greys are the palette until a palette block replaces entries, so 8-bit files without one
    // show as grey.
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = qRgb(i, i, i);
    std::optional<QImage> canvas;
    std::int64_t canvasPixels = 0;
    std::int64_t unpackedTotal = 0;

    const auto fail = [](const char* why) { return Decoded::failure(QString::fromLatin1(why)); };
    while (r.remaining() >= 10) {
        const auto block = readBlock(r, bytes.size());
        if (!block)
            return fail("Paint Shop Pro file is damaged");
        ByteReader data(bytes, block->start);
        if (block->id == ImageBlock) {
            // chunk is the size of the attributes chunk. Fewer than 25 bytes cannot hold the
            // fields read here.
            const std::uint32_t chunk = data.le32();
            attributes.width = std::int32_t(data.le32());
            attributes.height = std::int32_t(data.le32());
            data.skip(9); // resolution, metric
            attributes.compression = data.le16();
            attributes.depth = data.le16();
            if (data.failed() || chunk < 25)
                return fail("Paint Shop Pro file is damaged");
            // A second attributes block replaces the canvas and its pixel count.
            canvas = allocateImage(attributes.width, attributes.height);
            if (!canvas)
                return fail("Paint Shop Pro picture of impossible size");
            canvas->fill(Qt::white);
            canvasPixels = std::int64_t(attributes.width) * attributes.height;
        } else if (block->id == ColourBlock) {
            // Skips the chunk size. Entries are blue, green, red and a pad byte, and at most 256
            // are kept.
            data.skip(4);
            const std::uint32_t count = data.le32();
            for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, 256) && !data.failed(); ++i) {
                const int blue = data.u8(), green = data.u8(), red = data.u8();
                data.skip(1);
                palette[i] = qRgb(red, green, blue);
            }
        } else if (block->id == LayerStartBlock) {
            if (!canvas)
                return fail("Paint Shop Pro file has layers before its attributes");
            // 24-bit layers take the red, green and blue planes; 8-bit layers take the palette
            // plane.
            if (attributes.depth != 8 && attributes.depth != 24)
                return fail("Paint Shop Pro pictures of this colour depth can't be read");
            ByteReader layers(bytes, block->start);
            while (layers.position() < block->end) {
                const auto layer = readBlock(layers, block->end);
                if (!layer)
                    return fail("Paint Shop Pro file is damaged");
                // Seeking past each sub-block first means that non-layer blocks and skipped layers
                // cost nothing more.
                layers.seek(layer->end);
                if (layer->id != LayerBlock)
                    continue;
                ByteReader info(bytes, layer->start);
                const std::uint32_t chunk = info.le32();
                const int nameLength = info.le16();
                // Skips the name, the layer type and the image rectangle; the saved rectangle read
                // next is where the layer's pixels go.
                info.skip(nameLength + 1 + 16); // name, type, image rectangle
                const std::int64_t left = std::int32_t(info.le32()), top = std::int32_t(info.le32());
                const std::int64_t right = std::int32_t(info.le32()), bottom = std::int32_t(info.le32());
                const int opacity = info.u8();
                info.skip(1);
                // Bit zero of this byte is the visibility flag.
                const bool visible = info.u8() & 1;
                // The bitmap information chunk (size, bitmap count, channel count), then the channels.
                info.seek(layer->start + qsizetype(chunk));
                const std::uint32_t bitmapInfo = info.le32();
                info.seek(layer->start + qsizetype(chunk) + qsizetype(bitmapInfo));
                // A layer is never larger than the picture: that bounds each channel it unpacks.
                const std::int64_t wide = right - left, high = bottom - top;
                if (info.failed() || wide > attributes.width || high > attributes.height)
                    return fail("Paint Shop Pro layer is damaged");
                // An inverted rectangle is an empty layer; clamped before narrowing, so that a
                // difference below INT_MIN cannot wrap round to a large positive size.
                const int width = int(std::max<std::int64_t>(wide, 0)),
                          height = int(std::max<std::int64_t>(high, 0));
                // Every channel of the layer is expected to unpack to exactly this many bytes, one
                // per pixel.
                const std::int64_t layerPixels = std::int64_t(width) * height;
                std::vector<Channel> channels;
                while (info.position() < layer->end) {
                    const auto channel = readBlock(info, layer->end);
                    if (!channel)
                        return fail("Paint Shop Pro layer is damaged");
                    info.seek(channel->end);
                    if (channel->id != ChannelBlock)
                        continue;
                    ByteReader c(bytes, channel->start);
                    const std::uint32_t channelChunk = c.le32();
                    const std::uint32_t packed = c.le32();
                    const std::uint32_t unpacked = c.le32();
                    Channel ch;
                    ch.bitmapType = c.le16();
                    ch.channelType = c.le16();
                    // One plane of each kind per layer, and no more unpacking in all than a few times
                    // the picture: channels may all point at one compressed stream.
                    const auto sameKind = [&](const Channel& other) {
                        return other.bitmapType == ch.bitmapType && other.channelType == ch.channelType;
                    };
                    // A repeated plane kind, or more planes than MaxChannels, fails the whole
                    // file.
                    if (std::any_of(channels.begin(), channels.end(), sameKind) ||
                        channels.size() >= MaxChannels)
                        return fail("Paint Shop Pro layer is damaged");
                    // Charged before unpacking, so the cap holds even when packed streams are
                    // tiny. Example: a 1000 x 1000 canvas allows 64 million channel bytes over all
                    // layers.
                    unpackedTotal += layerPixels;
                    if (unpackedTotal > canvasPixels * MaxUnpackedPerPixel)
                        return fail("Paint Shop Pro file unpacks to more than its picture holds");
                    const std::uint32_t expected = std::uint32_t(layerPixels);
                    if (c.failed() || unpacked < expected ||
                        !unpack(bytes, channel->start + qsizetype(channelChunk), packed, expected, attributes.compression, ch.data))
                        return fail("Paint Shop Pro channel is damaged");
                    channels.push_back(std::move(ch));
                }
                // Hidden and empty layers are still parsed, so their damage and their unpacking
                // count too.
                if (!visible || width <= 0 || height <= 0)
                    continue;
                std::optional<QImage> allocated = allocateImage(width, height, QImage::Format_ARGB32);
                if (!allocated)
                    return fail("Paint Shop Pro picture of impossible size");
                QImage& image = *allocated;
                image.fill(0xFF000000);
                const auto plane = [&](int type, int channelType) -> const QByteArray* {
                    for (const Channel& ch : channels)
                        if (ch.bitmapType == type && ch.channelType == channelType)
                            return &ch.data;
                    return nullptr;
                };
                const QByteArray* red = plane(ImageBitmap, 1);
                const QByteArray* green = plane(ImageBitmap, 2);
                const QByteArray* blue = plane(ImageBitmap, 3);
                // Channel type 0 is the palette or grey plane; types 1 to 3 are red, green and
                // blue.
                const QByteArray* indexed = plane(ImageBitmap, 0);
                const QByteArray* mask = nullptr;
                // The last transparency mask in the layer wins.
                for (const Channel& ch : channels)
                    if (ch.bitmapType == TransparencyMask)
                        mask = &ch.data;
                for (int y = 0; y < height; ++y) {
                    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
                    for (int x = 0; x < width; ++x) {
                        const qsizetype i = qsizetype(y) * width + x;
                        QRgb colour = qRgb(0, 0, 0);
                        // A 24-bit layer without all three colour planes falls back to the palette
                        // plane.
                        if (attributes.depth == 24 && red && green && blue)
                            colour = qRgb(quint8((*red)[i]), quint8((*green)[i]), quint8((*blue)[i]));
                        else if (indexed)
                            colour = palette[quint8((*indexed)[i])];
                        // The mask byte becomes alpha; without a mask the pixel is opaque.
                        out[x] = (colour & 0x00FFFFFF) | (QRgb(mask ? quint8((*mask)[i]) : 255) << 24);
                    }
                }
                QPainter painter(&*canvas);
                // Layers are painted in file order, each at its saved left and top with its
                // opacity scaled from 0..255. The canvas clips whatever falls outside.
                painter.setOpacity(opacity / 255.0);
                painter.drawImage(int(left), int(top), image);
            }
        }
        // The outer reader always moves by the declared length, whatever the block's own parsing
        // consumed.
        r.seek(block->end);
        if (r.failed())
            return fail("Paint Shop Pro file is damaged");
    }
    // A file with no attributes block has nothing to return, even if it holds other blocks.
    if (!canvas)
        return fail("Paint Shop Pro file holds no picture");
    return {*canvas, {}};
}

} // namespace lumi::platform::image
