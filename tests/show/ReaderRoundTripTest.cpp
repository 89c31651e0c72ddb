// Every release written by the writer reads back into the model, field by field, as far as the release
// stores the field; what it does not store keeps its default.
#include "ShowFixtures.h"
#include "show/DateTime.h"

#include <gtest/gtest.h>

using namespace lumi::show;
using namespace lumi::test;
using lumi::gfx::ImageList;

namespace {

// Parameterised by a release version string; each instance writes the same rich show in that
// release and reads it back.
class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ReadsBackWhatTheReleaseStores) {
    // Fixes the screen at 1024 x 768 and 96 dpi while in scope, so the design size and twip values
    // convert to the pixel numbers expected below.
    FixedDisplay display(1024, 768, 96);
    RecordingMessages messages;
    // Dereferenced without a check, so every parameter must be a release that findRelease knows;
    // its feature mask decides which fields are expected to survive.
    const ShowRelease& release = *findRelease(QLatin1String(GetParam()));
    const FeatureMask m = release.mask;
    ImageList writtenThumbs;
    TSlideShow written(nullptr, &writtenThumbs);
    fillRichShow(written, 3);
    WriteOptions options;
    options.release = QLatin1String(GetParam());
    ShowFiles files;
    ImageList thumbs;
    bool ok = false;
    // Writes the show in the chosen release and loads the bytes into a new show; thumbnails go
    // into thumbs, and ok reports success.
    auto read = files.load(writeShow(written, options), &thumbs, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(read->release(), QLatin1String(release.version));
    EXPECT_FALSE(read->Modified);
    EXPECT_TRUE(read->LoopShow);
    // The rich show turns the cursor on, but only releases with the 7.0 features store it; older
    // ones read back false.
    EXPECT_EQ(read->ShowMouseCursor, has(m, feature::Release70));
    EXPECT_EQ(read->DesignSize, (TPointI{1024, 768}));
    // 0.75 is 768 / 1024, the design height over the design width.
    EXPECT_FLOAT_EQ(read->AspectRatio, 0.75f);
    ASSERT_EQ(read->count(), 3);

    const TStyleSheet& ss = *read->StyleSheet;
    if (has(m, feature::Release60)) {
        EXPECT_EQ(ss.Background.Color, 0x112233u);
        EXPECT_EQ(ss.Background.Brush_Style, bsCross);
        EXPECT_EQ(ss.Transition.TransitionNumber, 24);
        EXPECT_EQ(ss.Transition.Milliseconds, 1500);
        EXPECT_EQ(ss.Caption.Font, (TFont{QStringLiteral("Arial"), 14, 0x0000FF, setOf(fsBold)}));
        EXPECT_EQ(ss.Caption.Lines, QStringList{QStringLiteral("style")});
        EXPECT_EQ(ss.Caption.DesignPosition, (TDesignPosition{5, 6, 70}));
        EXPECT_EQ(ss.Duration, sdEnterPressed);
        EXPECT_EQ(ss.Additional_Time, 4321);
    } else {
        // Without the 6.0 features these style-sheet fields are not stored, so they keep their
        // defaults: black and 5000 ms.
        EXPECT_EQ(ss.Background.Color, 0u);
        EXPECT_EQ(ss.Additional_Time, 5000);
    }
    if (has(m, feature::Release70)) {
        EXPECT_EQ(ss.ShowCaptions[1].Lines, QStringList{QStringLiteral("\xabs\xbb of \xab" "e\xbb")});
        EXPECT_EQ(ss.TransitionPool, (std::vector<quint8>{1, 2, 3, 170}));
    } else {
        // A default pool holds 170 transition numbers; the rich show's short pool only survives
        // from 7.0 on.
        EXPECT_EQ(ss.TransitionPool.size(), 170u);
    }
    EXPECT_EQ(ss.BorderWidth, has(m, feature::Release83) ? 3 : 0);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSlide& s = *read->slide(i);
        EXPECT_EQ(s.FileName, QStringLiteral("C:\\Shows\\Pictures\\Img_%1.JPG").arg(i));
        // The slide list's text is the bare file name in lower case, without the folder.
        EXPECT_EQ(read->Slides[size_t(i)].Text, QStringLiteral("img_%1.jpg").arg(i));
        EXPECT_EQ(s.Center, i % 2 == 0);
        EXPECT_EQ(s.FrameHeight, 600);
        EXPECT_EQ(s.FrameWidth, 800);
        // 84 and 112 centre the 800 x 600 frame in the 1024 x 768 design: (768 - 600) / 2 = 84 and
        // (1024 - 800) / 2 = 112.
        EXPECT_EQ(s.FrameTop, 84);
        EXPECT_EQ(s.FrameLeft, 112);
        EXPECT_EQ(s.Background.Color, 0x808080u + quint32(i));
        EXPECT_EQ(s.Additional_Time, 4000 + 1000 * i);
        EXPECT_EQ(s.Transition.TransitionNumber, 24);
        EXPECT_EQ(s.ForeSound.Play_Sound, true);
        EXPECT_EQ(s.ForeSound.FileName, QStringLiteral("C:\\Sounds\\Theme.MP3"));
        EXPECT_EQ(s.Duration, i % 2 ? sdForeSoundEnded : sdTimeElapsed);
        EXPECT_EQ(s.ThumbnailIndex, i);
        ASSERT_EQ(s.Captions.size(), 1u);
        const TSlideCaption& c = *s.Captions[0];
        EXPECT_EQ(c.Lines, (QStringList{QStringLiteral("First line"), QStringLiteral("Zweite Zeile \u00e4\u20ac")}));
        EXPECT_EQ(c.Font, (TFont{QStringLiteral("Liberation Serif"), 18, 0x00FFFF, setOf(fsItalic) | setOf(fsUnderline)}));
        EXPECT_EQ(c.BackgroundColor, 0x0000AAu);
        EXPECT_EQ(c.Top, 600);
        EXPECT_EQ(c.Left, 40);
        EXPECT_EQ(c.Width, 300);

        // current marks releases with the 6.0 features; without them the slide record lacks these
        // fields, which read as defaults such as bsClear and 3000 ms.
        const bool current = has(m, feature::Release60);
        EXPECT_EQ(s.Background.Brush_Style, current ? bsFDiagonal : bsClear);
        EXPECT_EQ(s.Background.Texture, current ? QStringLiteral("C:\\Tex\\Paper.bmp") : QString());
        EXPECT_EQ(s.Transition.Milliseconds, current ? 2000 : 3000);
        EXPECT_EQ(s.Transition.Reversed, current);
        EXPECT_EQ(s.Transition.BandWidth, current ? 12 : 0);
        EXPECT_EQ(s.Transition.Smoothing, has(m, feature::Release70) ? 3 : 0);
        // Releases before 7.0 read ThreeD as true; from 7.0 the stored false comes back.
        EXPECT_EQ(s.Transition.ThreeD, !has(m, feature::Release70));
        EXPECT_EQ(s.Animate, current);
        EXPECT_EQ(s.Overlay, current && i == 1);
        EXPECT_EQ(s.Rotation, current ? TRotation(i % 4) : r0);
        EXPECT_EQ(s.Style_Sheet_Options, current ? setOf(ssBackground) : 0);
        EXPECT_EQ(c.BorderWidth, current ? 2 : 0);
        EXPECT_EQ(c.Alignment, current ? 1 : 0);
        EXPECT_EQ(c.HorzPosition, current ? 1 : 0);
        // Before 8.0 a caption's flags are its slide's options.
        EXPECT_EQ(c.Flags, has(m, feature::Release80) ? setOf(ssCaptionFont) : s.Style_Sheet_Options);
        EXPECT_EQ(c.SingleLine, has(m, feature::Release80));

        const bool sounds = has(m, feature::Release70);
        EXPECT_EQ(s.ForeSound.FadeOption, sounds ? foFadeUp : foNone);
        EXPECT_EQ(s.ForeSound.Volume, sounds ? 200 : 255);
        EXPECT_EQ(s.ForeSound.Loop, current);
        EXPECT_EQ(s.BackSound.FileName, sounds ? QStringLiteral("D:\\Bed.wav") : QString());
        EXPECT_EQ(s.BackSound.Play_Sound, sounds && i == 0);
        // Before 7.0 the schedule keeps its defaults: every day, and a start of 1 January 1901.
        EXPECT_EQ(s.Schedule.DayMask, sounds ? quint8(setOf(Sat) | setOf(Sun)) : AllDays);
        EXPECT_DOUBLE_EQ(s.Schedule.StartDateTime,
                         sounds ? encodeDateTime(2020, 1, 2, 3, 4, 5, 6) : encodeDateTime(1901, 1, 1, 0, 0, 0, 0));

        const bool eight = has(m, feature::Release80);
        EXPECT_EQ(s.ForeSound.StartPoint, eight ? 500 : 0);
        EXPECT_EQ(s.ForeSound.StopPoint, eight ? 9000 : 0);
        EXPECT_EQ(s.CropRect, eight ? (TRectI{1, 2, 300, 200}) : TRectI{});
        EXPECT_EQ(s.FocusRect, eight ? (TRectI{10, 20, 500, 400}) : TRectI{});
        EXPECT_EQ(s.FocusOnPicture, eight);
        EXPECT_EQ(c.FocusOnCaption, eight);
        EXPECT_EQ(s.BorderWidth, has(m, feature::Release82) ? 2 : 0);
        // ZoomTarget reads as -1 before 8.1, as 0 in 8.1 to 8.3, and as the stored 100 + i from
        // 8.4.
        EXPECT_EQ(s.ZoomTarget, has(m, feature::Release84) ? 100 + i : (has(m, feature::Release81) ? 0 : -1));
        EXPECT_EQ(s.ZoomOrigin, has(m, feature::Release84) ? (TPointI{20, 30}) : TPointI{});
        if (has(m, feature::Release81)) {
            // At 96 dpi a pixel is 15 twips, so 600 x 15 = 9000 and 84 x 15 = 1260 are stored
            // negative because y points up; 800 x 15 = 12000 and 112 x 15 = 1680.
            EXPECT_EQ(s.DesignFrame, (TDesignFrame{-9000, 12000, -1260, 1680})); // twips, y up
        } else if (current) {
            EXPECT_EQ(s.DesignFrame, (TDesignFrame{600, 800, 84, 112}));
        }

        ASSERT_TRUE(thumbs.valid(s.ThumbnailIndex));
        // The expected colour qRgb(10 * i, 0, 255) differs per slide, so one pixel inside the
        // thumbnail shows it came back with the right slide.
        EXPECT_EQ(thumbs.image(s.ThumbnailIndex).pixel(30, 30), qRgb(10 * i, 0, 255));
    }
}

// Runs the test once for each of the twelve releases.
INSTANTIATE_TEST_SUITE_P(AllReleases, RoundTrip,
                         ::testing::Values("2.0", "3.0", "4.0", "5.0", "5.2", "6.0", "7.0", "8.0", "8.1", "8.2", "8.3",
                                           "8.4"),
                         [](const auto& info) {
                             QString name = QLatin1String(info.param);
                             // Test names may not contain dots, so "8.4" becomes "Release84".
                             return ("Release" + name.remove(u'.')).toStdString();
                         });

} // namespace
