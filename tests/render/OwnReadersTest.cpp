// Formats read by our own small readers, from files built by an independent tool where one writes the
// format, else from the format's published layout.
#include "platform/image/OwnReaders.h"
#include "render/Fixtures.h"
#include "render/LoadPicture.h"
#include "support/TestSupport.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace lumi::render {
namespace {

using namespace test;

// Little- and big-endian writers for building files by their layout.
struct Bytes {
    QByteArray data;
    Bytes& u8(int v) { data.append(char(v)); return *this; }
    Bytes& le16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& be16(int v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
    Bytes& le32(quint32 v) { return le16(int(v & 0xFFFF)).le16(int(v >> 16)); }
    Bytes& be32(quint32 v) { return be16(int(v >> 16)).be16(int(v & 0xFFFF)); }
    Bytes& raw(const QByteArray& b) { data.append(b); return *this; }
    Bytes& zeros(qsizetype n) { data.append(QByteArray(n, '\0')); return *this; }
};

// Damaged copies must fail with a message or load; never crash.
void expectRobust(const QByteArray& bytes, const QString& name) {
    for (qsizetype cut : {qsizetype(6), bytes.size() / 4, bytes.size() / 2, bytes.size() - 1}) {
        QImage picture;
        QString why;
        const LoadResult r = LoadPictureFromStream(bytes.left(cut), name, picture, &why);
        EXPECT_TRUE(r == lrLoaded || (r == lrFailed && !why.isEmpty())) << name.toStdString() << " cut " << cut;
    }
    for (int seed = 0; seed < 80; ++seed) {
        QByteArray flipped = bytes;
        const qsizetype at = (qsizetype(seed) * 104729) % std::min<qsizetype>(flipped.size(), 4096);
        flipped[at] = char(flipped[at] ^ (1 << (seed % 8)));
        QImage picture;
        LoadPictureFromStream(flipped, name, picture);
    }
}

// A 6-bit palette picture: index = (x + 3y) mod 64, colour levels from the index.
QRgb celColour(int index) {
    const auto widen = [](int v) { return (v << 2) | (v >> 4); };
    return qRgb(widen(index), widen(63 - index), widen((index * 5) & 63));
}

TEST(OwnReaders, AnimatorCel) {
    const int w = 9, h = 5;
    Bytes b;
    b.le16(0x9119).le16(w).le16(h).le16(0).le16(0).u8(8).u8(0).le32(w * h).zeros(16);
    for (int i = 0; i < 256; ++i)
        b.u8(i & 63).u8(63 - (i & 63)).u8((i * 5) & 63);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.u8((x + 3 * y) % 64);
    QImage picture;
    ASSERT_EQ(LoadPictureFromStream(b.data, QStringLiteral("a.cel"), picture), lrLoaded);
    ASSERT_EQ(picture.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(picture.pixel(x, y), celColour((x + 3 * y) % 64));
    // The .pic extension reaches the same reader.
    EXPECT_EQ(LoadPictureFromStream(b.data, QStringLiteral("a.pic"), picture), lrLoaded);
    EXPECT_EQ(picture.size(), QSize(w, h));
    expectRobust(b.data, QStringLiteral("a.cel"));
}

// RLA: runs of a repeated byte and literal stretches, bottom row stored first.
TEST(OwnReaders, WavefrontRla) {
    const int w = 6, h = 3;
    const auto pixel = [](int x, int y) { return qRgb(10 * x, 40 * y, x < 3 ? 200 : 50); };
    Bytes header;
    header.be16(0).be16(w - 1).be16(0).be16(h - 1);          // window
    header.be16(0).be16(w - 1).be16(0).be16(h - 1);          // active window
    header.be16(1).be16(0).be16(3).be16(0).be16(0).be16(0xFFFE); // frame, storage, channels, matte, aux, revision
    header.zeros(658 - header.data.size()).be16(8);            // channel bits
    header.zeros(740 - header.data.size());
    Bytes scanlines;
    std::vector<quint32> offsets;
    const qsizetype dataStart = 740 + 4 * h;
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        offsets.push_back(quint32(dataStart + scanlines.data.size()));
        for (int c = 0; c < 3; ++c) {
            Bytes packed;
            if (c == 2) {
                packed.u8(2).u8(200).u8(2).u8(50); // two runs of three
            } else {
                packed.u8(256 - w); // w literal bytes
                for (int x = 0; x < w; ++x)
                    packed.u8(c == 0 ? qRed(pixel(x, y)) : qGreen(pixel(x, y)));
            }
            scanlines.be16(int(packed.data.size())).raw(packed.data);
        }
    }
    Bytes file;
    file.raw(header.data);
    for (quint32 o : offsets)
        file.be32(o);
    file.raw(scanlines.data);
    QImage picture;
    QString why;
    ASSERT_EQ(LoadPictureFromStream(file.data, QStringLiteral("r.rla"), picture, &why), lrLoaded) << why.toStdString();
    ASSERT_EQ(picture.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(picture.pixel(x, y), pixel(x, y)) << x << "," << y;
    expectRobust(file.data, QStringLiteral("r.rla"));
}

// CUT with its palette file beside it.
TEST(OwnReaders, HaloCutWithPalette) {
    QTemporaryDir dir;
    const int w = 5, h = 2;
    Bytes cut;
    cut.le16(w).le16(h).le16(0);
    // Row 0: a run of 3 of index 1, then literal 2, 3. Row 1: a run of 5 of index 2.
    Bytes row0;
    row0.u8(0x83).u8(1).u8(2).u8(2).u8(3).u8(0);
    cut.le16(int(row0.data.size())).raw(row0.data);
    Bytes row1;
    row1.u8(0x85).u8(2).u8(0);
    cut.le16(int(row1.data.size())).raw(row1.data);
    Bytes pal;
    pal.u8('A').u8('H').le16(0xE3).le16(0).u8(0x0A).u8(0).le16(0).le16(0).le16(255).le16(255).le16(255).le16(255);
    pal.zeros(40 - pal.data.size());
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (QRgb c : colours)
        pal.le16(qRed(c)).le16(qGreen(c)).le16(qBlue(c));
    lumi::test::writeFile(dir.filePath(QStringLiteral("scan.cut")), cut.data);
    lumi::test::writeFile(dir.filePath(QStringLiteral("SCAN.PAL")), pal.data);
    QImage picture;
    QString why;
    ASSERT_EQ(LoadPictureFromFile(dir.filePath(QStringLiteral("scan.cut")), picture, &why), lrLoaded) << why.toStdString();
    ASSERT_EQ(picture.size(), QSize(w, h));
    EXPECT_EQ(picture.pixel(0, 0), colours[1]);
    EXPECT_EQ(picture.pixel(2, 0), colours[1]);
    EXPECT_EQ(picture.pixel(3, 0), colours[2]);
    EXPECT_EQ(picture.pixel(4, 0), colours[3]);
    EXPECT_EQ(picture.pixel(4, 1), colours[2]);
    // Without the palette file the indices show as greys.
    QFile::remove(dir.filePath(QStringLiteral("SCAN.PAL")));
    ASSERT_EQ(LoadPictureFromFile(dir.filePath(QStringLiteral("scan.cut")), picture), lrLoaded);
    EXPECT_EQ(picture.pixel(4, 0), qRgb(3, 3, 3));
    expectRobust(cut.data, QStringLiteral("scan.cut"));
}

// ImageMagick writes Photo CD image packs. Its writer's tone curve is its own, so the check is on what
// the layout decides: where each colour lands, which channel leads, and that grey stays grey.
TEST(OwnReaders, PhotoCdFromImageMagick) {
    const QRgb quadrants[] = {qRgb(200, 40, 40), qRgb(40, 200, 40), qRgb(40, 40, 200), qRgb(128, 128, 128)};
    QImage source(768, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 768; ++x)
            source.setPixel(x, y, quadrants[(y >= 256) * 2 + (x >= 384)]);
    const QByteArray pcd = runTool(QStringLiteral("convert-im6.q16"), {"ppm:-", "pcd:-"}, ppmBytes(source));
    ASSERT_FALSE(pcd.isEmpty());
    QImage picture;
    QString why;
    ASSERT_EQ(LoadPictureFromStream(pcd, QStringLiteral("img0001.pcd"), picture, &why), lrLoaded) << why.toStdString();
    ASSERT_EQ(picture.size(), QSize(768, 512));
    const auto lead = [](QRgb c) {
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        return r > g + 60 && r > b + 60 ? 'r' : g > r + 60 && g > b + 60 ? 'g' : b > r + 60 && b > g + 60 ? 'b' : '-';
    };
    EXPECT_EQ(lead(picture.pixel(190, 130)), 'r');
    EXPECT_EQ(lead(picture.pixel(580, 130)), 'g');
    EXPECT_EQ(lead(picture.pixel(190, 380)), 'b');
    const QRgb grey = picture.pixel(580, 380);
    EXPECT_LE(std::max({qRed(grey), qGreen(grey), qBlue(grey)}) - std::min({qRed(grey), qGreen(grey), qBlue(grey)}), 16);
    // Edges stay in place (chroma is shared by 2 x 2 pixels).
    EXPECT_EQ(lead(picture.pixel(381, 130)), 'r');
    EXPECT_EQ(lead(picture.pixel(386, 130)), 'g');
    EXPECT_EQ(lead(picture.pixel(190, 253)), 'r');
    EXPECT_EQ(lead(picture.pixel(190, 258)), 'b');
    expectRobust(pcd, QStringLiteral("img0001.pcd"));
}

// A DOS binary EPS: PostScript and a TIFF preview, which is what we show.
TEST(OwnReaders, EpsPreview) {
    const QByteArray tiff = runTool(QStringLiteral("pnmtotiff"), {}, ppmBytes(referencePicture()));
    const QByteArray postScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 19 11\n";
    Bytes eps;
    const quint32 psOffset = 30;
    const quint32 tiffOffset = psOffset + quint32(postScript.size());
    eps.u8(0xC5).u8(0xD0).u8(0xD3).u8(0xC6).le32(psOffset).le32(quint32(postScript.size())).le32(0).le32(0);
    eps.le32(tiffOffset).le32(quint32(tiff.size())).le16(0xFFFF).raw(postScript).raw(tiff);
    QImage picture;
    QString why;
    // Content identification finds it under any content kind; eps itself is not a picture extension.
    ASSERT_EQ(LoadPictureFromStream(eps.data, QStringLiteral("drawing.tif"), picture, &why), lrLoaded) << why.toStdString();
    EXPECT_EQ(maxChannelDifference(picture, referencePicture()), 0);
    expectRobust(eps.data, QStringLiteral("drawing.tif"));
}

namespace photoshop {

struct Case {
    const char* label;
    QStringList options; // ImageMagick options between reading the picture and writing the PSD
    int tolerance;       // per channel, against the same tool's own PPM of the converted picture (its
                         // grey and CMYK are kept in 16 bits and rounded differently for each writer)
};

class PhotoshopFromImageMagick : public ::testing::TestWithParam<Case> {};

// The composite image in each colour mode, depth and coding a common writer produces.
TEST_P(PhotoshopFromImageMagick, MatchesTheWritersPixels) {
    const Case& c = GetParam();
    const QByteArray source = ppmBytes(referencePicture());
    const QString tool = QStringLiteral("convert-im6.q16");
    const QByteArray psd =
        runTool(tool, QStringList{QStringLiteral("ppm:-")} + c.options + QStringList{QStringLiteral("psd:-")},
                source);
    const QByteArray ppm =
        runTool(tool,
                QStringList{QStringLiteral("ppm:-")} + c.options +
                    QStringList{QStringLiteral("-colorspace"), QStringLiteral("sRGB"),
                                QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("ppm:-")},
                source);
    ASSERT_FALSE(psd.isEmpty());
    QImage wanted;
    ASSERT_TRUE(wanted.loadFromData(ppm, "PPM"));
    QImage picture;
    QString why;
    ASSERT_EQ(LoadPictureFromStream(psd, QStringLiteral("p.psd"), picture, &why), lrLoaded)
        << why.toStdString();
    EXPECT_LE(maxChannelDifference(picture, wanted), c.tolerance);
    expectRobust(psd, QStringLiteral("p.psd"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PhotoshopFromImageMagick,
    ::testing::Values(
        Case{"rgb8_rle", {}, 0}, Case{"rgb8_raw", {"-compress", "none"}, 0},
        Case{"rgb16_rle", {"-depth", "16"}, 0}, Case{"rgb16_raw", {"-depth", "16", "-compress", "none"}, 0},
        Case{"grey8", {"-colorspace", "Gray"}, 1}, Case{"grey16", {"-colorspace", "Gray", "-depth", "16"}, 1},
        Case{"indexed", {"-type", "Palette"}, 0}, Case{"cmyk8", {"-colorspace", "CMYK"}, 1},
        Case{"cmyk16", {"-colorspace", "CMYK", "-depth", "16"}, 1}, Case{"bitmap", {"-type", "Bilevel"}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// A header for an 8-bit file with no colour data, resources or layers, up to the compression field.
Bytes header(int version, int channels, int width, int height, int depth, int mode) {
    Bytes b;
    b.raw("8BPS")
        .be16(version)
        .zeros(6)
        .be16(channels)
        .be32(quint32(height))
        .be32(quint32(width))
        .be16(depth)
        .be16(mode);
    return b;
}

TEST(OwnReaders, PhotoshopByLayout) {
    // RGB, PackBits rows that end in the no-op byte 0x80, which some decoders refuse.
    Bytes rle = header(1, 3, 2, 1, 8, 3);
    rle.be32(0).be32(0).be32(0).be16(1).be16(4).be16(4).be16(3);
    rle.u8(1).u8(10).u8(20).u8(0x80).u8(1).u8(30).u8(40).u8(0x80).u8(0xFF).u8(50).u8(0x80);
    // The large-document variant: 8-byte layer section length and 4-byte row lengths; one grey row
    // of a run and a literal.
    Bytes large = header(2, 1, 3, 1, 8, 1);
    large.be32(0).be32(0).be32(0).be32(0).be16(1).be32(4).u8(0xFF).u8(7).u8(0).u8(9);
    // 16-bit grey, raw, with an extra channel that is not transparency (no layer section says so).
    Bytes deep = header(1, 2, 2, 1, 16, 1);
    deep.be32(0).be32(0).be32(0).be16(0).be16(0xFFFF).be16(0x8080).be16(0).be16(0);
    // Indexed: the palette is 256 reds, then greens, then blues.
    Bytes indexed = header(1, 1, 2, 1, 8, 2);
    indexed.be32(768);
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < 256; ++i)
            indexed.u8(plane == 0 ? i : plane == 1 ? 255 - i : 17);
    indexed.be32(0).be32(0).be16(0).u8(3).u8(200);
    // RGB with transparency: a negative layer count marks the first extra channel as the composite's alpha.
    Bytes faded = header(1, 4, 2, 1, 8, 3);
    faded.be32(0).be32(0).be32(6).be32(2).be16(0xFFFF).be16(0);
    faded.u8(200).u8(100).u8(100).u8(50).u8(60).u8(80).u8(255).u8(51);

    const struct {
        const char* what;
        QByteArray bytes;
        std::vector<QRgb> pixels;
    } cases[] = {
        {"rle with no-op", rle.data, {qRgb(10, 30, 50), qRgb(20, 40, 50)}},
        {"large document", large.data, {qRgb(7, 7, 7), qRgb(7, 7, 7), qRgb(9, 9, 9)}},
        {"16-bit grey", deep.data, {qRgb(255, 255, 255), qRgb(128, 128, 128)}},
        {"indexed", indexed.data, {qRgb(3, 252, 17), qRgb(200, 55, 17)}},
        {"alpha", faded.data, {qRgb(200, 100, 60), qRgb(20, 10, 16)}},
    };
    for (const auto& c : cases) {
        QImage picture;
        QString why;
        ASSERT_EQ(LoadPictureFromStream(c.bytes, QStringLiteral("x.psd"), picture, &why), lrLoaded)
            << c.what << ": " << why.toStdString();
        ASSERT_EQ(picture.size(), QSize(int(c.pixels.size()), 1)) << c.what;
        for (int x = 0; x < picture.width(); ++x)
            EXPECT_EQ(picture.pixel(x, 0), c.pixels[size_t(x)]) << c.what << " x " << x;
    }
}

} // namespace photoshop

} // namespace
} // namespace lumi::render
