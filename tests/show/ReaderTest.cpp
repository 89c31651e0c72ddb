// The show-file reader: failures, conversions, old numberings, caption rules, media re-pointing and
// malformed input.
#include "ShowFixtures.h"
#include "show/BitmapFile.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace lumi::show;
using namespace lumi::test;
using lumi::gfx::ImageList;

namespace {

// Writes the show in the given release. mediaFlag sets mediaInShowFolder, which makes the reader
// look for media in the show's own folder, as MediaBesideTheShowReplaceStoredFolders checks.
QByteArray writeRelease(const TSlideShow& show, const char* release, bool mediaFlag = false) {
    WriteOptions o;
    o.release = QLatin1String(release);
    o.mediaInShowFolder = mediaFlag;
    return writeShow(show, o);
}

// Offsets in files of the releases before 6.0: header, the five bytes (4.0 on), the design size (5.0 on).
constexpr int kOldFirstSlide = 43 + 5 + 8;
// Adds up the 43-byte header, the five bytes, the 8-byte design size and two single bytes, which
// gives 58; kOldFirstSlide likewise comes to 56.
constexpr int kStyleSheetStart84 = 43 + 1 + 5 + 8 + 1;

TEST(Reader, MissingFileIsReportedAndLeavesTheShowAlone) {
    // Collects the messages and beeps raised while it exists.
    RecordingMessages messages;
    TSlideShow show;
    const QString before = show.FileName;
    // With no such file, LoadFromFile returns false after exactly one error message and must not
    // take the path as the show's name.
    EXPECT_FALSE(show.LoadFromFile(QStringLiteral("/x/y.sho")));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("Missing File"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("Slide Show file /x/y.sho cannot be found."));
    EXPECT_EQ(messages.messages[0].icon, lumi::platform::MessageIcon::Error);
    EXPECT_EQ(show.FileName, before);
}

TEST(Reader, ForeignAndLaterFilesAreRefusedWithABeep) {
    ShowFiles files;
    TSlideShow written;
    // A release after 8.4 must be refused just like a foreign file.
    QByteArray later = writeRelease(written, "8.4");
    later[20] = '5'; // "Lumivarquenstade 8.5"
    const QByteArray foreign = QByteArray("GIF89a") + QByteArray(100, 'x');
    // Ten bytes do not even hold the 43-byte header.
    const QByteArray tooShort = later.left(10);
    for (const QByteArray& bytes : {later, foreign, tooShort}) {
        RecordingMessages messages;
        // ok starts true, so the test sees load set it to false.
        bool ok = true;
        // This is the path the bytes are loaded from; the message names it, and the refused show
        // must not take it as its file name.
        const QString path = files.path(QStringLiteral("show.bld"));
        auto show = files.load(bytes, nullptr, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages.beeps, 1);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("File ") + path +
                                                 QStringLiteral(" is not a slide show file or is from a later version of Lumivarquenstade"));
        EXPECT_NE(show->FileName, path);
        EXPECT_EQ(show->count(), 0);
    }
}

TEST(Reader, OnlyTheSignatureCountsInTheHeaderField) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 1);
    WriteOptions o;
    // Twenty arbitrary bytes after the signature in the header field; the reader must ignore them
    // and still find the slide.
    o.signaturePadding = QByteArray("\x01\xff garbage here\x7f\x80\x90\xaa", 20);
    bool ok = false;
    auto show = files.load(writeShow(written, o), nullptr, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(show->count(), 1);
}

TEST(Reader, HeaderAndShowFieldsAloneMakeAnEmptyShow) {
    ShowFiles files;
    // With no slides written, each release still loads as an empty show.
    for (const char* release : {"2.0", "6.0", "8.4"}) {
        TSlideShow written;
        const int before = TSlideShow::unnamedShowCount();
        bool ok = false;
        auto show = files.load(writeRelease(written, release), nullptr, &ok);
        EXPECT_TRUE(ok) << release;
        EXPECT_EQ(show->count(), 0);
        EXPECT_EQ(TSlideShow::unnamedShowCount(), before); // constructed (+1), loaded (-1)
    }
}

TEST(Reader, LayoutMatchesTheSizesOfASavedShow) {
    // A default 8.4 show: the style sheet ends at byte 525; a slide with a 60 x 60 thumbnail takes
    // 14,661 bytes plus the lengths of its directory and file name.
    ImageList thumbs;
    TSlideShow show(nullptr, &thumbs);
    show.DesignSize = {1365, 1024};
    // 525 bytes: header, show fields and a default style sheet, with no slides.
    EXPECT_EQ(writeRelease(show, "8.4").size(), 525);
    auto* s = new TSlide(&show);
    s->FileName = QStringLiteral("C:\\My Documents\\Holiday Pictures\\2001\\img_01.jpg");
    // A solid 60 x 60 thumbnail whose bitmap encoding is 14,454 bytes, so the rest of the slide
    // record, apart from the name, takes 14,661 - 14,454 = 207 bytes.
    s->ThumbnailIndex = qint16(show.AddThumbnail(solidImage(60, 60, qRgb(1, 2, 3))));
    s->InsertSlide(show, 0);
    EXPECT_EQ(encodeBitmapFile(thumbs.image(0)).size(), 14454);
    // FileName.size() counts characters; the name is plain ASCII, so this equals its byte length.
    EXPECT_EQ(writeRelease(show, "8.4").size(), 525 + 14661 + s->FileName.size());
}

TEST(Reader, TwipsBecomePixelsAtTheScreenResolution) {
    // Pixels are twips x dpi / 1440, rounded to the nearest value, with y negated: 20480 x 96 /
    // 1440 = 1365.3 gives 1365, 160 gives 10.7 and so 11, -20 gives -1.3 and so -1, and -15360
    // gives 1024.
    EXPECT_EQ(twipsToPixels({20480, -15360}, 96), (TPointI{1365, 1024}));
    EXPECT_EQ(twipsToPixels({160, -120}, 96), (TPointI{11, 8}));
    EXPECT_EQ(twipsToPixels({20160, -15120}, 96), (TPointI{1344, 1008}));
    EXPECT_EQ(twipsToPixels({-20, 0}, 96), (TPointI{-1, 0}));
    // At 120 dpi one inch, which is 1440 twips, is 120 pixels.
    EXPECT_EQ(twipsToPixels({1440, -1440}, 120), (TPointI{120, 120}));

    // 8.1 stores twips (converted at load), 8.0 pixels (taken as they are).
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 1);
    const QByteArray v80 = writeRelease(written, "8.0");
    const QByteArray v81 = writeRelease(written, "8.1");
    // At 192 dpi the 8.1 file's twips become twice the pixels: frame width 800 becomes 1600, top
    // 84 becomes 168, and the design size becomes 2048 x 1536; 8.0 keeps 800 and 1024 x 768.
    FixedDisplay display(1024, 768, 192);
    auto a = files.load(v80, nullptr);
    auto b = files.load(v81, nullptr);
    EXPECT_EQ(a->slide(0)->FrameWidth, 800);
    EXPECT_EQ(b->slide(0)->FrameWidth, 1600);
    EXPECT_EQ(b->slide(0)->FrameTop, 168);
    EXPECT_EQ(b->slide(0)->FocusRect, (TRectI{20, 40, 1000, 800}));
    EXPECT_EQ(b->slide(0)->Captions[0]->Width, 600);
    EXPECT_EQ(b->DesignSize, (TPointI{2048, 1536}));
    EXPECT_EQ(a->DesignSize, (TPointI{1024, 768}));
    // The screen size comes from the display, not from the file.
    EXPECT_EQ(b->ScreenSize, (TPointI{1024, 768}));
}

TEST(Reader, TransitionNumbersAboveTheCatalogueReadAsTheLastRow) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 3);
    // 170 is the last catalogue number: 200 and 171 are clamped to it, while 255 is kept as it is.
    written.slide(0)->Transition.TransitionNumber = 200;
    written.slide(1)->Transition.TransitionNumber = 255;
    written.slide(2)->Transition.TransitionNumber = 171;
    // An emptied pool is written as empty and must read back empty, not as the default pool.
    written.StyleSheet->TransitionPool.clear();
    auto show = files.load(writeRelease(written, "8.4"), nullptr);
    EXPECT_EQ(show->slide(0)->Transition.TransitionNumber, 170);
    EXPECT_EQ(show->slide(1)->Transition.TransitionNumber, 255);
    EXPECT_EQ(show->slide(2)->Transition.TransitionNumber, 170);
    EXPECT_TRUE(show->StyleSheet->TransitionPool.empty());
}

TEST(Reader, MediaBesideTheShowReplaceStoredFolders) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 2);
    written.slide(0)->FileName = QStringLiteral("c:\\old\\place\\img_1.jpg");
    written.slide(1)->BackSound.FileName = QStringLiteral("c:\\sounds\\"); // no file name part
    written.slide(1)->Background.Use_Texture = false;
    written.StyleSheet->Background.Texture = QStringLiteral("X:\\Tex\\Sheet.bmp");
    written.StyleSheet->Background.Use_Texture = true;
    // Creates the show's folder on disk under the files' directory; the last load argument names
    // the show file inside it, and the reader uses that file's folder for media.
    QDir(files.path(QString())).mkdir(QStringLiteral("My Show"));
    const QString folder = files.path(QStringLiteral("My Show")) + u'/';

    auto show = files.load(writeRelease(written, "8.4", true), nullptr, nullptr, QStringLiteral("My Show/Tour.bld"));
    const TSlide& s0 = *show->slide(0);
    const TSlide& s1 = *show->slide(1);
    // The folder keeps its case as on disk, so the files open here.
    EXPECT_EQ(s0.FileName, folder + QStringLiteral("img_1.jpg"));
    EXPECT_EQ(s1.FileName, folder + QStringLiteral("Img_1.JPG"));
    EXPECT_EQ(s0.Background.Texture, folder + QStringLiteral("Paper.bmp"));
    EXPECT_EQ(s1.Background.Texture, folder + QStringLiteral("Paper.bmp")); // re-pointed by the record reader
    EXPECT_EQ(s0.ForeSound.FileName, folder + QStringLiteral("Theme.MP3"));
    // A sound path ending in a separator has no file name and is read as no sound.
    EXPECT_EQ(s1.BackSound.FileName, QString());
    EXPECT_EQ(show->StyleSheet->Background.Texture, folder + QStringLiteral("Sheet.bmp"));

    // Without the flag everything stays as stored, except a sound path without a file name.
    auto plain = files.load(writeRelease(written, "8.4", false), nullptr);
    EXPECT_EQ(plain->slide(0)->FileName, QStringLiteral("c:\\old\\place\\img_1.jpg"));
    EXPECT_EQ(plain->slide(1)->BackSound.FileName, QString());

    // Before 7.0 the one sound of a slide record gets the show's folder; old slide records' sounds don't.
    auto v6 = files.load(writeRelease(written, "6.0", true), nullptr, nullptr, QStringLiteral("My Show/Six.bld"));
    EXPECT_EQ(v6->slide(0)->ForeSound.FileName, folder + QStringLiteral("Theme.MP3"));
    auto v5 = files.load(writeRelease(written, "5.2", true), nullptr, nullptr, QStringLiteral("My Show/Five.bld"));
    EXPECT_EQ(v5->slide(0)->FileName, folder + QStringLiteral("img_1.jpg"));
    EXPECT_EQ(v5->slide(0)->ForeSound.FileName, QStringLiteral("C:\\Sounds\\Theme.MP3"));
}

TEST(Reader, OldDurationCodesOfSlidesAndTheStyleSheet) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 3);
    for (int i = 0; i < 3; ++i)
        written.slide(i)->Additional_Time = 8000;
    written.slide(0)->Duration = sdTimeElapsed; // code 3: a fade down to silence
    written.slide(0)->ForeSound.FadeOption = foFadeDown;
    written.slide(0)->ForeSound.Volume = 0;
    written.slide(1)->Duration = sdTimeElapsed; // code 4: a fade up to full volume
    written.slide(1)->ForeSound.FadeOption = foFadeUp;
    written.slide(1)->ForeSound.Volume = 255;
    written.slide(2)->Duration = sdEnterPressed; // code 0
    written.StyleSheet->Duration = sdBackSoundSync;
    QByteArray bytes = writeRelease(written, "6.0");
    // The style sheet's duration byte follows its background (11 bytes), transition (26) and caption
    // record (48 with the font "Arial" and the line "style").
    const int sheetDuration = kOldFirstSlide + 11 + 26 + 48;
    ASSERT_EQ(quint8(bytes[sheetDuration]), 5); // sdBackSoundSync stays 5
    auto show = files.load(bytes, nullptr);
    const TSlide& a = *show->slide(0);
    EXPECT_EQ(a.Duration, sdTimeElapsed);
    EXPECT_EQ(a.ForeSound.FadeOption, foFadeDown);
    EXPECT_EQ(a.ForeSound.Volume, 0);
    // Codes 3 and 4 restore the fade, its volume, and a fade time equal to the slide's 8000 ms
    // Additional_Time.
    EXPECT_EQ(a.ForeSound.FadeTime, 8000);
    const TSlide& b = *show->slide(1);
    EXPECT_EQ(b.Duration, sdTimeElapsed);
    EXPECT_EQ(b.ForeSound.FadeOption, foFadeUp);
    EXPECT_EQ(b.ForeSound.Volume, 255);
    EXPECT_EQ(b.ForeSound.FadeTime, 8000);
    EXPECT_EQ(show->slide(2)->Duration, sdEnterPressed);
    EXPECT_EQ(show->StyleSheet->Duration, sdBackSoundSync);

    struct SheetCase {
        quint8 code;
        TSlideDurationType wanted;
    };
    // Style-sheet codes 0 to 4 are patched into the one byte; 3 and 4 read as plain sdTimeElapsed,
    // just as 2 does.
    for (const SheetCase& c : {SheetCase{0, sdEnterPressed}, SheetCase{1, sdForeSoundEnded}, SheetCase{2, sdTimeElapsed},
                               SheetCase{3, sdTimeElapsed}, SheetCase{4, sdTimeElapsed}}) {
        bytes[sheetDuration] = char(c.code);
        EXPECT_EQ(files.load(bytes, nullptr)->StyleSheet->Duration, c.wanted) << int(c.code);
    }
}

TEST(Reader, EffectCodesOfOldSlideRecords) {
    struct Case {
        quint8 code;
        quint8 number;
        TTEEffectDirection direction;
        quint16 blockHeight, blockWidth;
    };
    // Each row holds an old effect code, the expected transition number, the direction, and the
    // block height and width. Codes 42 and 255 have no match and read as 255.
    const Case cases[] = {
        {0, 55, tedNone, 100, 100},  {1, 151, tedRight, 100, 100}, {2, 151, tedLeft, 100, 100},
        {3, 151, tedDown, 100, 100}, {4, 151, tedUp, 100, 100},    {5, 151, tedLeft, 100, 100},
        {6, 151, tedRight, 100, 100}, {7, 151, tedDown, 100, 100}, {8, 151, tedUp, 100, 100},
        {9, 58, tedNone, 100, 100},  {40, 58, tedNone, 100, 100},  {10, 61, tedNone, 100, 100},
        {41, 61, tedNone, 100, 100}, {17, 62, tedNone, 100, 100},  {18, 45, tedNone, 100, 100},
        {19, 47, tedNone, 100, 100}, {20, 48, tedNone, 100, 100},  {21, 46, tedNone, 100, 100},
        {22, 50, tedNone, 100, 100}, {25, 53, tedNone, 100, 100},  {26, 24, tedNone, 100, 100},
        {39, 24, tedNone, 100, 100}, {31, 90, tedNone, 100, 100},  {32, 17, tedNone, 100, 100},
        {34, 2, tedNone, 37, 1200},  {35, 0, tedNone, 100, 100},   {36, 1, tedNone, 37, 37},
        {37, 54, tedDown, 100, 100}, {38, 57, tedNone, 100, 100},  {42, 255, tedNone, 100, 100},
        {255, 255, tedNone, 100, 100},
    };
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 1);
    QByteArray bytes = writeRelease(written, "5.2");
    for (const Case& c : cases) {
        // In the 5.2 slide record the effect code sits at byte 590, and bytes 592 and 593 are set
        // to 37 and 0. Only codes 34 and 36 take that 37 as a block size; code 34 pairs it with a
        // width of 1200.
        bytes[kOldFirstSlide + 590] = char(c.code);
        bytes[kOldFirstSlide + 592] = 37;
        bytes[kOldFirstSlide + 593] = 0;
        auto show = files.load(bytes, nullptr);
        const TTransition& t = show->slide(0)->Transition;
        EXPECT_EQ(t.TransitionNumber, c.number) << int(c.code);
        EXPECT_EQ(t.Direction, c.direction) << int(c.code);
        EXPECT_EQ(t.BlockHeight, c.blockHeight) << int(c.code);
        EXPECT_EQ(t.BlockWidth, c.blockWidth) << int(c.code);
    }
}

TEST(Reader, OldSlideRecordFields) {
    ShowFiles files;
    ImageList thumbs;
    TSlideShow written(nullptr, &thumbs);
    fillRichShow(written, 2);
    // 3000 + 1000 * 8 = 11000 ms must come back unchanged from a 3.0 record.
    written.slide(0)->Additional_Time = 3000 + 1000 * 8;
    written.slide(1)->Captions[0]->Visible = false; // visibility 0: no caption at all
    auto show = files.load(writeRelease(written, "3.0"), &thumbs);
    const TSlide& s = *show->slide(0);
    EXPECT_EQ(s.Additional_Time, 11000);
    ASSERT_EQ(s.Captions.size(), 1u);
    EXPECT_FALSE(s.Captions[0]->Transparent);
    EXPECT_TRUE(show->slide(1)->Captions.empty());
    ASSERT_TRUE(thumbs.valid(s.ThumbnailIndex));
}

TEST(Reader, CaptionsBeforeEightTakeTheSlidesOptionsAndDropEmptyText) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 3);
    written.slide(0)->Captions[0]->Lines = {QString(), QString()}; // all lines empty: dropped
    written.slide(1)->Captions[0]->Visible = false;                  // kept, invisible
    written.slide(1)->Style_Sheet_Options = setOf(ssCaptionBorder) | setOf(ssDuration);
    written.slide(2)->Captions.clear();                              // an empty caption is written
    // Both 6.0 and 7.0 store captions the old way.
    for (const char* release : {"6.0", "7.0"}) {
        auto show = files.load(writeRelease(written, release), nullptr);
        EXPECT_TRUE(show->slide(0)->Captions.empty()) << release;
        ASSERT_EQ(show->slide(1)->Captions.size(), 1u) << release;
        EXPECT_FALSE(show->slide(1)->Captions[0]->Visible);
        EXPECT_EQ(show->slide(1)->Captions[0]->Flags, setOf(ssCaptionBorder) | setOf(ssDuration));
        EXPECT_TRUE(show->slide(2)->Captions.empty());
    }
    // From 8.0 on captions are counted and keep their own flags and visibility, empty or not.
    auto v8 = files.load(writeRelease(written, "8.0"), nullptr);
    EXPECT_EQ(v8->slide(0)->Captions.size(), 1u);
    EXPECT_EQ(v8->slide(1)->Captions[0]->Flags, setOf(ssCaptionFont));
}

TEST(Reader, StyleSheetBackgroundThatIsOnlyAColour) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 1);
    written.StyleSheet->Background.Texture.clear();
    QByteArray bytes = writeRelease(written, "8.4");
    // Keep the colour, drop brush, texture list, and the two flags: 1 + 4 + 1 + 1 bytes.
    bytes.remove(kStyleSheetStart84 + 4, 7);
    bool ok = false;
    auto show = files.load(bytes, nullptr, &ok);
    ASSERT_TRUE(ok);
    const TBackground& b = show->StyleSheet->Background;
    // The reader must still find the transition and timing after the shortened background; the
    // brush falls back to bsClear and tiling to on.
    EXPECT_EQ(b.Color, 0x112233u);
    EXPECT_EQ(b.Brush_Style, bsClear);
    EXPECT_TRUE(b.Texture_Tiled);
    EXPECT_EQ(show->StyleSheet->Transition.TransitionNumber, 24);
    EXPECT_EQ(show->StyleSheet->Additional_Time, 4321);
    EXPECT_EQ(show->count(), 1);
}

TEST(Reader, ABrokenListRaisesAReadErrorAndKeepsTheSlidesReadSoFar) {
    ShowFiles files;
    TSlideShow written;
    fillRichShow(written, 3);
    TSlideShow empty;
    fillRichShow(empty, 0);
    const int sheetEnd = int(writeRelease(empty, "8.4").size());
    QByteArray bytes = writeRelease(written, "8.4");
    // Assumes the three records are the same size; the ASSERT on the list marker checks the
    // computed offset before it is patched.
    const int slideSize = (bytes.size() - sheetEnd) / 3;
    // The texture list of the second slide's background begins 5 bytes into the record.
    ASSERT_EQ(quint8(bytes[sheetEnd + slideSize + 5]), 0x01);
    // Two kinds of damage: an unknown list marker, or an unknown value in the byte after it.
    for (char bad : {'\x02', '\x07'}) {
        QByteArray broken = bytes;
        if (bad == '\x02')
            broken[sheetEnd + slideSize + 5] = bad; // list marker
        else
            broken[sheetEnd + slideSize + 6] = bad; // value type
        const QString path = files.write(broken);
        TSlideShow show;
        // The error is thrown, not returned, after the first slide is already in the show.
        EXPECT_THROW(show.LoadFromFile(path), ShowReadError);
        EXPECT_EQ(show.count(), 1);
    }
}

TEST(Reader, AThumbnailThatIsNotABitmapLeavesTheSlideWithout) {
    ShowFiles files;
    ImageList thumbs;
    TSlideShow written(nullptr, &thumbs);
    fillRichShow(written, 2);
    QByteArray bytes = writeRelease(written, "8.4");
    // The first "BM" belongs to slide 0's thumbnail; changing its first byte means it is no longer
    // a bitmap.
    const int bm = int(bytes.indexOf("BM"));
    ASSERT_GT(bm, 0);
    bytes[bm] = 'X';
    ImageList read;
    auto show = files.load(bytes, &read);
    EXPECT_EQ(show->slide(0)->ThumbnailIndex, -1);
    // Nothing was added for slide 0, so slide 1's thumbnail takes index 0.
    EXPECT_EQ(show->slide(1)->ThumbnailIndex, 0);
}

// Cutting a real file at every byte never crashes, never reads past the end: each prefix loads as a
// partial show, is refused as not a show, or ends in the read error.
TEST(Reader, EveryPrefixOfAFileLoadsSafely) {
    RecordingMessages messages;
    for (const char* release : {"8.4", "7.0", "5.2"}) {
        // 8 x 8 thumbnails keep the file small, so the loop over every prefix length stays short.
        ImageList thumbs(8, 8);
        TSlideShow written(nullptr, &thumbs);
        written.ThumbnailSize = 8;
        thumbs.setSize(8, 8);
        fillRichShow(written, 2);
        const QByteArray bytes = writeRelease(written, release);
        int full = 0, partial = 0, refused = 0, errors = 0;
        for (int n = 0; n <= bytes.size(); ++n) {
            ImageList list;
            TSlideShow show(nullptr, &list);
            try {
                // n runs from 0 to the full size, so both the empty file and the whole file are
                // tried; false means refused, not thrown.
                if (!show.LoadFromData(QStringLiteral("/shows/cut.bld"), bytes.left(n)))
                    ++refused;
                else if (show.count() == 2 && n == bytes.size())
                    ++full;
                else
                    ++partial;
                EXPECT_LE(show.count(), 2);
            } catch (const ShowReadError&) {
                ++errors;
                // A read error leaves at most the first slide loaded.
                EXPECT_LE(show.count(), 1);
            }
        }
        // Checks that the uncut file loads both slides, and that each of the other outcomes
        // happened at least once.
        EXPECT_EQ(full, 1) << release;
        EXPECT_GT(partial, 0) << release;
        EXPECT_GT(refused, 0) << release;
        EXPECT_GT(errors, 0) << release;
    }
}

// Damaged bytes anywhere: every single-byte change loads, is refused or raises the read error.
TEST(Reader, EveryDamagedByteLoadsSafely) {
    RecordingMessages messages;
    ImageList thumbs(8, 8);
    TSlideShow written(nullptr, &thumbs);
    written.ThumbnailSize = 8;
    thumbs.setSize(8, 8);
    fillRichShow(written, 1);
    const QByteArray bytes = writeRelease(written, "8.4");
    // Three replacement values, each written over every byte of the one-slide file in turn; the
    // load may refuse or throw.
    for (char value : {'\xff', '\x0c', '\x00'}) {
        for (int i = 0; i < bytes.size(); ++i) {
            QByteArray damaged = bytes;
            damaged[i] = value;
            ImageList list;
            TSlideShow show(nullptr, &list);
            try {
                show.LoadFromData(QStringLiteral("/shows/damaged.bld"), damaged);
            } catch (const ShowReadError&) {
            }
            // The file holds one slide; up to four are tolerated after damage.
            EXPECT_LE(show.count(), 4);
        }
    }
}

TEST(Thumbnails, AFullListIsRebuiltOnceThenReported) {
    RecordingMessages messages;
    ImageList list;
    TSlideShow show(nullptr, &list);
    list.setCapacity(3);
    // Three pictures nobody uses fill the list; the rebuild keeps only the slides' thumbnails.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(show.AddThumbnail(solidImage(30, 30, qRgb(i, i, i))), i);
    auto* s = new TSlide(&show);
    s->InsertSlide(show, 0);
    s->ThumbnailIndex = 2;
    // The fourth add finds the list full and rebuilds it from the slides' thumbnails: the used
    // image 2 moves to index 0, the new one lands at 1, and no message is shown.
    EXPECT_EQ(show.AddThumbnail(solidImage(60, 60, qRgb(9, 9, 9))), 1);
    EXPECT_EQ(s->ThumbnailIndex, 0);
    EXPECT_EQ(list.count(), 2);
    // After the rebuild the list grows by 128 at a time.
    EXPECT_EQ(list.allocBy(), 128);
    EXPECT_EQ(list.image(0).pixel(0, 0), qRgb(2, 2, 2));
    EXPECT_TRUE(messages.messages.empty());

    // Now the slides' own thumbnails fill it: the second refusal is reported.
    list.setCapacity(2);
    auto* t = new TSlide(&show);
    t->InsertSlide(show, 1);
    t->ThumbnailIndex = 1;
    // Both images are now used by slides, so the rebuild frees nothing and the add fails with one
    // message.
    EXPECT_LT(show.AddThumbnail(solidImage(60, 60, qRgb(1, 1, 1))), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("Thumbnail Capacity Exceeded"));
    EXPECT_EQ(messages.messages[0].text,
              QStringLiteral("The thumbnail image capacity has been exceeded. Remaining thumbnails will be blank."));
    // A null image, and a show with no thumbnail list, both give -1.
    EXPECT_EQ(show.AddThumbnail(QImage()), -1);
    TSlideShow noList;
    EXPECT_EQ(noList.AddThumbnail(solidImage(4, 4, 0)), -1);
}

TEST(Thumbnails, ThumbnailSizeOfTheFileResizesTheList) {
    ShowFiles files;
    ImageList writtenList;
    TSlideShow written(nullptr, &writtenList);
    written.ThumbnailSize = 40;
    writtenList.setSize(40, 40);
    fillRichShow(written, 1);
    // The reading list is left at its default size; the file's thumbnail size of 40 must resize
    // it.
    ImageList list;
    auto show = files.load(writeRelease(written, "8.4"), &list);
    EXPECT_EQ(show->ThumbnailSize, 40);
    EXPECT_EQ(list.width(), 40);
    EXPECT_EQ(list.height(), 40);
    ASSERT_EQ(list.count(), 1);
    QImage cell;
    show->slide(0)->GetThumbnail(cell);
    // GetThumbnail returns the cell at the new 40 x 40 size.
    EXPECT_EQ(cell.size(), QSize(40, 40));
}

} // namespace
