/*
 * Checks the picture loader end to end. It covers which file names pick which reader, and how
 * closely it decodes files written at test time by outside tools. It also checks transparency
 * drawn over black, identification by content before the extension, cropping, and loading from a
 * path, from preloaded bytes or through a slide. The shared picture size limit and video
 * thumbnails complete the set. Many tests pipe a reference picture as PPM through a tool and
 * compare the load with maxChannelDifference, and damaged copies must either load or fail with a
 * message. Tests that change the picture limit save it first and put it back, because every later
 * load in the process sees it.
 */
#include "platform/image/PictureLimit.h"
#include "render/ContentReaders.h"
#include "render/Fixtures.h"
#include "render/LoadPicture.h"
#include "render/PictureExtensions.h"
#include "show/Slide.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace lumi::render {
namespace {

using namespace test;

// Lookup ignores case and accepts a leading dot or no dot at all ("png" finds png). Executables
// are in the table yet reported as not found, while still naming their kind. A name with no
// extension, even in a dotted directory, gives kind -1. Bare numbers are compared as the table's
// own kind values.
TEST(PictureExtensions, NamesSelectKindsAsTheTableSays) {
    const struct {
        const char* name;
        bool found;
        int kind;
    } cases[] = {
        {"PHOTO.JPEG", true, pkJpg}, {"photo.jpg", true, pkJpg}, {"scan.TIFF", true, 29}, {"a.bmp", true, pkBmp},
        {"movie.AVI", true, pkAvi},  {"x.cel", true, 52},         {".png", true, 25},    {"png", true, 25},
        {"tool.exe", false, pkExe},  {"lib.dll", false, pkDll},   {"s.scr", false, pkScr}, {"notes.txt", false, -1},
        {"c:\\my.dir\\file", false, -1},
    };
    for (const auto& c : cases) {
        const ExtensionMatch m = FindPictureExtension(QString::fromLatin1(c.name));
        EXPECT_EQ(m.found, c.found) << c.name;
        EXPECT_EQ(m.kind, c.kind) << c.name;
    }
    // Pins the table at 53 entries, so adding or removing an extension means updating this count.
    EXPECT_EQ(PictureExtensions.size(), 53u);
}

// Each case pipes the reference PPM through program with args, then reads the output under name.
struct FormatCase {
    const char* name;     // the picture's file name: it selects the reader
    const char* program;  // the independent writer, reading a PPM on standard input
    QStringList args;
    int tolerance;        // per channel: 0 for lossless formats
    bool smooth;          // use the smooth gradient (lossy formats)
};

class DecodesFormat : public ::testing::TestWithParam<FormatCase> {};

// The writer is fed the very picture the load is compared with, so any difference beyond tolerance
// comes from the reader.
TEST_P(DecodesFormat, ToTheWriterPixels) {
    const FormatCase& c = GetParam();
    const QImage reference = c.smooth ? smoothPicture() : referencePicture();
    const QByteArray bytes = runTool(QString::fromLatin1(c.program), c.args, ppmBytes(reference));
    ASSERT_FALSE(bytes.isEmpty());
    QImage picture;
    QString message;
    ASSERT_EQ(LoadPictureFromStream(bytes, QString::fromLatin1(c.name), picture, &message), lrLoaded)
        << message.toStdString();
    // Whatever a file stores, the loaded picture comes out in this one pixel format.
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_LE(maxChannelDifference(picture, reference), c.tolerance);

    // Truncated and bit-flipped copies load or fail with a message; they never crash.
    for (qsizetype cut : {qsizetype(0), qsizetype(1), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        QImage damaged;
        QString why;
        // Cuts of 0 and 1 give an empty and a one-byte stream; the others end inside the data.
        const LoadResult r = LoadPictureFromStream(bytes.left(cut), QString::fromLatin1(c.name), damaged, &why);
        EXPECT_TRUE(r == lrLoaded || (r == lrFailed && !why.isEmpty())) << cut;
    }
    for (int seed = 0; seed < 60; ++seed) {
        QByteArray flipped = bytes;
        // Multiplying by 7919 spreads the 60 flips over the file, and seed % 8 cycles the flipped
        // bit through all eight positions.
        const qsizetype at = (seed * 7919) % flipped.size();
        flipped[at] = char(flipped[at] ^ (1 << (seed % 8)));
        QImage damaged;
        LoadPictureFromStream(flipped, QString::fromLatin1(c.name), damaged);
        // A damaged copy that still loads must come back as RGB32 too.
        EXPECT_TRUE(damaged.isNull() || damaged.format() == QImage::Format_RGB32);
    }
}

// JPEG is the one lossy case, so it uses the smooth gradient and a tolerance of 12. Test names
// drop the "p." prefix, giving jpg, png and so on.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodesFormat,
    ::testing::Values(FormatCase{"p.jpg", "cjpeg", {"-quality", "95"}, 12, true},
                      FormatCase{"p.png", "pnmtopng", {}, 0, false},
                      FormatCase{"p.tif", "pnmtotiff", {}, 0, false},
                      FormatCase{"p.gif", "ppmtogif", {}, 0, false},
                      FormatCase{"p.tga", "pamtotga", {}, 0, false},
                      FormatCase{"p.pcx", "ppmtopcx", {}, 0, false},
                      FormatCase{"p.sgi", "pnmtosgi", {}, 0, false},
                      FormatCase{"p.ppm", "pnmtopnm", {}, 0, false},
                      FormatCase{"p.bmp", "ppmtobmp", {}, 0, false},
                      FormatCase{"p.psd", "convert-im6.q16", {"ppm:-", "psd:-"}, 0, false},
                      FormatCase{"p.ico", "convert-im6.q16", {"ppm:-", "ico:-"}, 0, false}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return QString::fromLatin1(info.param.name).mid(2).toStdString(); });

// A 16 x 16 picture whose alpha fades from opaque at the top to clear at the bottom (row 14 is 7 %
// opaque), written as PAM with straight alpha, and the same picture drawn over black.
QByteArray fadedPam() {
    // The RGB_ALPHA tuple type stores straight alpha, not premultiplied.
    QByteArray bytes("P7\nWIDTH 16\nHEIGHT 16\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Colour varies with x only and alpha with y only: alpha is 255 at row 0, 17 at row 14
            // and 0 at row 15.
            const char pixel[] = {char(x * 16), char(42 + x * 8), char(200 - x * 4), char(255 - y * 17)};
            bytes.append(pixel, 4);
        }
    return bytes;
}
QImage fadedOverBlack() {
    QImage image(16, 16, QImage::Format_RGB32);
    // Straight alpha over black with rounding: red 240 at alpha 17 gives (4080 + 127) / 255 = 16.
    const auto over = [](int v, int a) { return (v * a + 127) / 255; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = 255 - y * 17;
            image.setPixel(x, y, qRgb(over(x * 16, a), over(42 + x * 8, a), over(200 - x * 4, a)));
        }
    return image;
}

// Every kind that keeps transparency gives the same pixels: the picture over black.
TEST(LoadPicture, TransparentPicturesAreDrawnOverBlack) {
    const QImage wanted = fadedOverBlack();
    // ImageMagick reads PAM from standard input and writes the named kind to standard output.
    const auto magick = [](const char* kind) {
        return QStringList{QStringLiteral("pam:-"), QStringLiteral("%1:-").arg(QString::fromLatin1(kind))};
    };
    // This ImageMagick writes Targa rows in the wrong order, so netpbm writes that one.
    const struct {
        const char* kind;
        const char* program;
        QStringList args;
    } writers[] = {{"png", "convert-im6.q16", magick("png")}, {"bmp", "convert-im6.q16", magick("bmp")},
                   {"ico", "convert-im6.q16", magick("ico")}, {"tga", "pamtotga", {}},
                   {"psd", "convert-im6.q16", magick("psd")}, {"tif", "convert-im6.q16", magick("tif")}};
    // Every writer's output must equal the over-black picture exactly, so all these readers
    // composite the same way.
    for (const auto& [kind, program, args] : writers) {
        const QByteArray bytes = runTool(QString::fromLatin1(program), args, fadedPam());
        ASSERT_FALSE(bytes.isEmpty()) << kind;
        QImage picture;
        QString message;
        ASSERT_EQ(LoadPictureFromStream(bytes, QStringLiteral("faded.%1").arg(QString::fromLatin1(kind)),
                                        picture, &message),
                  lrLoaded)
            << kind << ": " << message.toStdString();
        EXPECT_EQ(maxChannelDifference(picture, wanted), 0) << kind;
    }
}

// The transparent index shows black, whatever colour the screen's background index names.
TEST(LoadPicture, GifTransparentIndexIsBlack) {
    QImage image = referencePicture();
    // Both pixels turn magenta, the colour the writer is told to mark transparent; the expected
    // picture has them black instead.
    image.setPixel(3, 2, qRgb(255, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 255));
    const QByteArray gif =
        runTool(QStringLiteral("ppmtogif"), {QStringLiteral("-transparent=rgb:ff/00/ff")}, ppmBytes(image));
    QImage picture;
    ASSERT_EQ(LoadPictureFromStream(gif, QStringLiteral("t.gif"), picture), lrLoaded);
    image.setPixel(3, 2, qRgb(0, 0, 0));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_EQ(maxChannelDifference(picture, image), 0);
}

// 16-bit PNGs without colour information are sRGB like 8-bit ones, with or without alpha.
TEST(LoadPicture, SixteenBitPngWithoutGammaIsSrgb) {
    // Exact equality with the 8-bit reference requires the 16-bit samples to reduce back to the
    // source's 8-bit values.
    const QImage reference = smoothPicture();
    for (const QStringList& extra :
         {QStringList{QStringLiteral("png48:-")},
          QStringList{QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("png64:-")}}) {
        // -strip drops colour chunks, as checked below. png48 and png64 force 16-bit samples
        // without and with alpha.
        const QStringList args = QStringList{QStringLiteral("ppm:-"), QStringLiteral("-depth"),
                                             QStringLiteral("16"), QStringLiteral("-strip")} +
                                 extra;
        const QByteArray png = runTool(QStringLiteral("convert-im6.q16"), args, ppmBytes(reference));
        ASSERT_GT(png.size(), 26);
        // Offset 24 is IHDR's bit depth, after 8 signature bytes and 4 each for length, type,
        // width and height.
        EXPECT_EQ(png[24], char(16)) << "bit depth";
        QImage picture;
        ASSERT_EQ(LoadPictureFromStream(png, QStringLiteral("deep.png"), picture), lrLoaded);
        EXPECT_EQ(maxChannelDifference(picture, reference), 0) << extra.join(u' ').toStdString();
        EXPECT_FALSE(png.contains("gAMA") || png.contains("sRGB") || png.contains("iCCP"));
    }
}

TEST(LoadPicture, IdentifiesByContentBeforeTheExtension) {
    const QByteArray png = runTool(QStringLiteral("pnmtopng"), {}, ppmBytes(referencePicture()));
    QImage picture;
    // PNG bytes under a .bmp name load through the content check.
    EXPECT_EQ(LoadPictureFromStream(png, QStringLiteral("photo.bmp"), picture), lrLoaded);
    EXPECT_EQ(maxChannelDifference(picture, referencePicture()), 0);
    // Unknown bytes under a content-only extension: an empty picture, and still result 1.
    picture = referencePicture();
    // pcx is identified here only by content. Unrecognised bytes give lrLoaded with the picture
    // reset to empty, not a failure.
    EXPECT_EQ(LoadPictureFromStream(QByteArray("no picture here"), QStringLiteral("x.pcx"), picture), lrLoaded);
    EXPECT_EQ(picture.size(), QSize(0, 0)); // an empty bitmap: a null image here
    // The same bytes under a built-in kind go to its reader, which fails.
    QString message;
    // jpg has its own reader, so the same bytes go to it and fail with a message.
    EXPECT_EQ(LoadPictureFromStream(QByteArray("no picture here"), QStringLiteral("x.jpg"), picture, &message), lrFailed);
    EXPECT_FALSE(message.isEmpty());
}

// A chunk that claims more bytes than the file holds is refused before anything is allocated for it
// (libpng only warns, then allocates and clears the claimed 1.2 GB, taking seconds).
TEST(LoadPicture, APngChunkLongerThanTheFileIsRefused) {
    QByteArray png = runTool(QStringLiteral("pnmtopng"), {}, ppmBytes(referencePicture()));
    // 8 + 8 + 13 + 4 = 33, the offset just past IHDR's CRC where the next chunk begins.
    const qsizetype afterHeader = 8 + 8 + 13 + 4; // signature, IHDR's length and type, data, CRC
    ASSERT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    // The 12 inserted bytes read as a chunk header. The first four are a big-endian length far
    // beyond the file, the next four the type tEXt, and the last four the start of its data.
    png.insert(afterHeader, QByteArray("GIF8tEXtdate", 12));
    QImage picture;
    QString message;
    EXPECT_EQ(LoadPictureFromStream(png, QStringLiteral("a.png"), picture, &message), lrFailed);
    // The message is compared word for word, so rewording it in the reader breaks this check.
    EXPECT_EQ(message, QStringLiteral("PNG error: a chunk runs past the end of the file"));
}

TEST(LoadPicture, UnreadableAndForeignKinds) {
    QImage picture = referencePicture();
    QString message;
    // A bare "FORM" under .lbm fails with a message naming the file, and the picture is cleared.
    EXPECT_EQ(LoadPictureFromStream(QByteArray("FORM"), QStringLiteral("old.lbm"), picture, &message), lrFailed);
    EXPECT_EQ(message, QStringLiteral("Lumivarquenstade Free-Standing does not recognize the format of old.lbm"));
    EXPECT_EQ(picture.size(), QSize(0, 0)); // normalised to an empty bitmap

    picture = referencePicture();
    // Executables and unknown kinds return lrNotAPicture and leave the picture as it was instead
    // of clearing it.
    for (const char* name : {"tool.exe", "lib.DLL", "saver.scr", "readme.txt"}) {
        EXPECT_EQ(LoadPictureFromStream(QByteArray("MZ"), QString::fromLatin1(name), picture), lrNotAPicture);
        EXPECT_EQ(picture.size(), referencePicture().size()) << "untouched";
    }
}

TEST(LoadPicture, CropsToTheRectangleWhenItsRightEdgeIsPositive) {
    QImage big(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            big.setPixel(x, y, qRgb(x, y, 0));
    const QByteArray png = runTool(QStringLiteral("pnmtopng"), {}, ppmBytes(big));
    QImage picture;
    // The rectangle is left, top, right, bottom, with right and bottom exclusive. {10, 20, 110,
    // 70} gives 100 x 50, whose corners are source pixels (10, 20) and (109, 69).
    EXPECT_EQ(LoadPictureFromStream(png, QStringLiteral("a.png"), picture, nullptr, {10, 20, 110, 70}), lrLoaded);
    ASSERT_EQ(picture.size(), QSize(100, 50));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(10, 20, 0));
    EXPECT_EQ(picture.pixel(99, 49), qRgb(109, 69, 0));
    // A right edge of 0 turns cropping off, and the whole picture comes back.
    EXPECT_EQ(LoadPictureFromStream(png, QStringLiteral("a.png"), picture, nullptr, {10, 20, 0, 70}), lrLoaded);
    EXPECT_EQ(picture.size(), QSize(200, 100));
}

TEST(LoadPicture, FromFileAndThroughTheSlide) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pic.PNG"));
    lumi::test::writeFile(path, runTool(QStringLiteral("pnmtopng"), {}, ppmBytes(referencePicture())));
    QImage picture;
    QString message;
    EXPECT_EQ(LoadPictureFromFile(dir.filePath(QStringLiteral("missing.png")), picture, &message), lrFailed);
    EXPECT_FALSE(message.isEmpty());

    show::TSlide slide;
    // The file was written as Pic.PNG; the slide's lower-case name must still find it.
    slide.FileName = dir.filePath(QStringLiteral("pic.png")); // stored names ignore case
    EXPECT_EQ(LoadPicture(slide, picture, nullptr), lrLoaded);
    EXPECT_EQ(picture.size(), referencePicture().size());
    // LoadPicture also takes the file's bytes already read, and must still report lrLoaded.
    const PreloadedPicture preloaded{lumi::test::readFile(path)};
    EXPECT_EQ(LoadPicture(slide, picture, &preloaded), lrLoaded);
    // Only the name changes between these checks: png is not video, while Avi in mixed case is.
    EXPECT_FALSE(IsVideo(slide));
    slide.FileName = QStringLiteral("clip.Avi");
    EXPECT_TRUE(IsVideo(slide));
}

TEST(LoadPicture, RefusesPicturesAboveTheLimit) {
    const QByteArray png = runTool(QStringLiteral("pnmtopng"), {}, ppmBytes(smoothPicture()));
    const QByteArray jpg = runTool(QStringLiteral("cjpeg"), {}, ppmBytes(smoothPicture()));
    const auto saved = platform::image::pictureLimitBytes();
    // 4096 bytes is 32 x 32 at four bytes a pixel. The 64 x 48 smooth picture needs 12288, so both
    // the PNG and the JPEG are refused.
    platform::image::setPictureLimitBytes(32 * 32 * 4);
    for (const auto& [bytes, name] : {std::pair{png, "a.png"}, std::pair{jpg, "a.jpg"}}) {
        QImage picture;
        QString message;
        EXPECT_EQ(LoadPictureFromStream(bytes, QString::fromLatin1(name), picture, &message), lrFailed) << name;
        EXPECT_TRUE(message.contains(QStringLiteral("too large"))) << message.toStdString();
    }
    // Puts the shared limit back. The loop uses only EXPECT checks, so a failed check still
    // reaches this line.
    platform::image::setPictureLimitBytes(saved);
}

// A 35-byte GIF whose screen is 16384 x 16384 cost a gigabyte and seconds to fill. While a show plays
// the limit follows its screen: such a picture is refused, a camera's picture still loads.
TEST(LoadPicture, ThePlayingLimitFollowsTheScreen) {
    QByteArray gif("GIF89a\x00\x40\x00\x40\x80\x00\x00"
                   "\x00\x00\x00\xff\xff\xff"
                   "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                   "\x02\x02\x44\x01\x00\x3b",
                   35);
    const auto saved = platform::image::pictureLimitBytes();
    // The limit taken from a 1920 x 1080 screen must refuse the screen size this file declares.
    platform::image::setPictureLimitBytes(platform::image::pictureLimitForScreen(QSize(1920, 1080)));
    QImage picture;
    QString message;
    EXPECT_EQ(LoadPictureFromStream(gif, QStringLiteral("bomb.gif"), picture, &message), lrFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("too large"))) << message.toStdString();
    // Under that same limit a 6000 x 4000 camera picture is still allowed.
    EXPECT_TRUE(platform::image::pictureSizeAllowed(6000, 4000));
    EXPECT_FALSE(platform::image::pictureSizeAllowed(16384, 16384));
    // A 4K screen allows more than the camera floor.
    platform::image::setPictureLimitBytes(platform::image::pictureLimitForScreen(QSize(3840, 2160)));
    // From a 3840 x 2160 screen the limit admits 7680 x 8640, more than the 1080 screen allowed.
    EXPECT_TRUE(platform::image::pictureSizeAllowed(7680, 4320 * 2));
    // The saved limit is restored before the last load, so the edited file is judged by the normal
    // limit rather than a screen's.
    platform::image::setPictureLimitBytes(saved);
    // With a screen's limit out of the way, the same file decodes.
    EXPECT_EQ(LoadPictureFromStream(gif.replace(7, 1, "\x01").replace(9, 1, "\x01"), QStringLiteral("ok.gif"),
                                    picture, &message),
              lrLoaded)
        << message.toStdString();
    EXPECT_EQ(picture.size(), QSize(256, 256));
}

// ffmpeg writes a 0.2 s red 32 x 24 MJPEG clip and an audio-only file, both under .avi names. A
// failed run already fails the test inside runTool.
TEST(VideoThumbnail, FirstFrameOrTheBlueSquare) {
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("clip.avi"));
    const QString audio = dir.filePath(QStringLiteral("sound.avi"));
    runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=32x24:d=0.2", "-c:v", "mjpeg",
                                       "-y", video});
    runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.2", "-y", audio});
    QImage picture;
    // The thumbnail is the clip's first frame. JPEG coding shifts the red, hence the loose bounds
    // below.
    EXPECT_EQ(LoadPictureFromFile(video, picture), lrLoaded);
    ASSERT_EQ(picture.size(), QSize(32, 24));
    EXPECT_GT(qRed(picture.pixel(16, 12)), 200);
    EXPECT_LT(qBlue(picture.pixel(16, 12)), 60);

    QString message;
    // An audio-only file and a missing file both still give lrLoaded, with the reason in the
    // message. For audio the picture is a 60 x 60 blue square.
    EXPECT_EQ(LoadPictureFromFile(audio, picture, &message), lrLoaded);
    EXPECT_EQ(message, QStringLiteral("Audio file--unsupported"));
    ASSERT_EQ(picture.size(), QSize(60, 60));
    EXPECT_EQ(picture.pixel(30, 30), qRgb(0, 0, 255));
    EXPECT_EQ(LoadPictureFromFile(dir.filePath(QStringLiteral("none.avi")), picture, &message), lrLoaded);
    EXPECT_EQ(message, QStringLiteral("Unable to open file to create thumbnail."));
}

} // namespace
} // namespace lumi::render
