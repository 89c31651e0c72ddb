// Windows metafiles built from the record layout: the placeable header, the metafile header, records.
#include "render/Fixtures.h"
#include "render/LoadPicture.h"
#include "support/MetafileWriter.h"

#include <gtest/gtest.h>

namespace lumi::render {
namespace {

using lumi::test::Wmf;

TEST(Metafile, PlaysShapesAndBitmaps) {
    Wmf wmf;
    wmf.record(0x020B, {0, 0});                 // window origin
    wmf.record(0x020C, {50, 80});               // window extent 80 x 50
    wmf.record(0x02FC, {0, 0x00FF, 0x0000, 0}); // solid red brush (colour 0x000000FF)
    wmf.record(0x012D, {0});
    wmf.record(0x02FA, {5, 0, 0, 0, 0});        // null pen
    wmf.record(0x012D, {1});
    wmf.record(0x041B, {30, 40, 10, 10});       // rectangle (10, 10)-(40, 30)
    wmf.record(0x02FC, {0, 0xFF00, 0x0000, 0}); // solid green brush, into the free slot after deleting red
    wmf.record(0x01F0, {0});
    wmf.record(0x02FC, {0, 0xFF00, 0x0000, 0});
    wmf.record(0x012D, {0});
    wmf.record(0x0418, {48, 78, 32, 50});       // ellipse in (50, 32)-(78, 48)
    // A 2 x 1 24-bit DIB (blue, white) stretched over (0, 40)-(8, 48).
    QByteArray dib;
    const auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) dib.append(char((v >> (8 * i)) & 0xFF)); };
    const auto le16 = [&](int v) { dib.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    le32(40), le32(2), le32(1), le16(1), le16(24), le32(0), le32(8), le32(0), le32(0), le32(0), le32(0);
    dib.append("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    std::initializer_list<int> stretch = {0x0020, 0x00CC, 0, 1, 2, 0, 0, 8, 8, 40, 0};
    wmf.u32(quint32(3 + stretch.size() + dib.size() / 2));
    wmf.u16(0x0F43);
    for (int p : stretch)
        wmf.u16(p);
    wmf.records.append(dib);

    const QByteArray file = wmf.file(80, 50);
    QImage picture;
    QString why;
    ASSERT_EQ(LoadPictureFromStream(file, QStringLiteral("shapes.wmf"), picture, &why), lrLoaded) << why.toStdString();
    ASSERT_EQ(picture.size(), QSize(80, 50));
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255)); // paper
    EXPECT_EQ(picture.pixel(25, 20), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(64, 40), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(45, 20), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(1, 44), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(6, 44), qRgb(255, 255, 255));

    // Damaged copies load or fail with a message.
    for (qsizetype cut : {qsizetype(10), qsizetype(30), file.size() / 2, file.size() - 3}) {
        QImage damaged;
        QString message;
        const LoadResult r = LoadPictureFromStream(file.left(cut), QStringLiteral("shapes.wmf"), damaged, &message);
        EXPECT_TRUE(r == lrLoaded || (r == lrFailed && !message.isEmpty())) << cut;
    }
    for (int seed = 0; seed < 200; ++seed) {
        QByteArray flipped = file;
        const qsizetype at = (seed * 37) % flipped.size();
        flipped[at] = char(flipped[at] ^ (1 << (seed % 8)));
        QImage damaged;
        LoadPictureFromStream(flipped, QStringLiteral("shapes.wmf"), damaged);
    }
}

// Every record may fill the whole canvas: a file of many such records is refused once the pixels it
// covers pass a bound, while as many small shapes play.
TEST(Metafile, WorkIsBoundedByTheCanvasTheRecordsCover) {
    const auto shapes = [](int count, int size) {
        Wmf wmf;
        wmf.record(0x020B, {0, 0});
        wmf.record(0x020C, {1000, 1000});
        for (int i = 0; i < count; ++i)
            wmf.record(0x041B, {size, size, 0, 0});
        return wmf.file(1000, 1000);
    };
    QImage picture;
    QString why;
    EXPECT_EQ(LoadPictureFromStream(shapes(200, 1000), QStringLiteral("bomb.wmf"), picture, &why), lrFailed);
    EXPECT_TRUE(why.contains("too much work")) << why.toStdString();
    EXPECT_EQ(LoadPictureFromStream(shapes(20000, 10), QStringLiteral("many.wmf"), picture, &why), lrLoaded)
        << why.toStdString();
}

} // namespace
} // namespace lumi::render
