// The show model: defaults, copies, working copies, schedules and the catalogue.
#include "show/DateTime.h"
#include "show/SlideShow.h"
#include "support/TestSupport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace lumi::show;
using lumi::gfx::ImageList;
using lumi::test::FixedDisplay;

namespace {
// Appends through InsertSlide, so the show numbers and orders the slide like any other.
TSlide* addSlide(TSlideShow& show, const QString& file) {
    auto* s = new TSlide(&show);
    s->FileName = file;
    s->InsertSlide(show, show.count());
    return s;
}
} // namespace

// TransitionCatalogue is indexed directly by transition number, and each row gives a kind, a style
// and a sub-style.
TEST(Catalogue, RunsGiveKindsStylesAndSubStyles) {
    struct Row {
        int number;
        TTransitionType kind;
        int style, subStyle;
    };
    // Several rows sit at neighbouring numbers (11 and 12, 55 and 56, 149 and 150, 169 and 170),
    // so a run boundary that moves by one changes at least one expected value.
    const Row rows[] = {{0, ttBlend, 0, 0},       {1, ttBlock, 0, 0},        {11, ttBlock, 2, 8},
                        {12, ttBlock, 3, 0},      {24, ttCircle, 1, 2},      {43, ttDiagonal, 0, 0},
                        {48, ttDiagonal, 1, 4},   {55, ttFlickerFree, 0, 0}, {56, ttFuse, 0, 0},
                        {69, ttFuse, 13, 0},      {90, ttRadial, 3, 1},      {123, ttRadial, 5, 16},
                        {149, ttRadial, 7, 16},   {150, ttSlide, 0, 0},      {153, ttInterlaced, 1, 1},
                        {163, ttInterlaced, 2, 1}, {167, ttPan, 1, 0},       {169, ttFloat, 1, 0},
                        {170, ttZoom, 0, 0}};
    for (const Row& r : rows) {
        const CatalogueRow& c = TransitionCatalogue[size_t(r.number)];
        EXPECT_EQ(c.kind, r.kind) << r.number;
        EXPECT_EQ(c.style, r.style) << r.number;
        EXPECT_EQ(c.subStyle, r.subStyle) << r.number;
    }
    // The default pool has 170 entries running from 0 to 169, so number 170 (a zoom) is left out,
    // and a new style sheet starts with the same pool.
    const std::vector<quint8> pool = defaultTransitionPool();
    ASSERT_EQ(pool.size(), 170u);
    EXPECT_EQ(pool.front(), 0);
    EXPECT_EQ(pool.back(), 169);
    EXPECT_EQ(TStyleSheet().TransitionPool, pool);
}

TEST(Model, DefaultsOfANewShowAndSlide) {
    // The show takes its ScreenSize from this display.
    FixedDisplay display(1280, 1024);
    // Built with other sizes and holding one image, the list comes back empty at 60 x 60 with
    // allocBy 64, so the show resets the list it is given.
    ImageList thumbnails(10, 10, 4);
    thumbnails.add(QImage(10, 10, QImage::Format_RGB32));
    TSlideShow show(nullptr, &thumbnails);
    EXPECT_EQ(thumbnails.count(), 0);
    EXPECT_EQ(thumbnails.width(), 60);
    EXPECT_EQ(thumbnails.height(), 60);
    EXPECT_EQ(thumbnails.allocBy(), 64);
    EXPECT_EQ(show.ScreenSize, (TPointI{1280, 1024}));
    EXPECT_EQ(show.DesignSize, show.ScreenSize);
    // The ratio is 1024 / 1280 = 0.8.
    EXPECT_FLOAT_EQ(show.AspectRatio, 0.8f);
    EXPECT_EQ(show.ThumbnailSize, 60);
    // The default name embeds unnamedShowCount, which this show has just raised.
    EXPECT_TRUE(show.FileName.endsWith(QStringLiteral("/My Slide Shows/SlideShow%1.sho").arg(TSlideShow::unnamedShowCount())))
        << show.FileName.toStdString();

    TSlide slide(&show);
    EXPECT_TRUE(slide.Center);
    EXPECT_EQ(slide.Duration, sdTimeElapsed);
    EXPECT_EQ(slide.Additional_Time, 3000);
    EXPECT_EQ(slide.ZoomTarget, -1);
    EXPECT_EQ(slide.ThumbnailIndex, -1);
    EXPECT_EQ(slide.Transition.TransitionNumber, 55);
    EXPECT_EQ(slide.Transition.Milliseconds, 3000);
    EXPECT_EQ(slide.ForeSound.SoundRole, 0);
    EXPECT_EQ(slide.BackSound.SoundRole, 1);
    EXPECT_EQ(slide.Background.owner(), &slide);
    EXPECT_EQ(slide.Background.Brush_Style, bsClear);
    TSlideCaption& caption = slide.addCaption();
    EXPECT_EQ(caption.Width, 320); // a quarter of the screen
    EXPECT_EQ(caption.Font.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(caption.BackgroundColor, 0xFFFFFFu);
    for (const TSlideCaption& c : show.StyleSheet->ShowCaptions) {
        EXPECT_EQ(c.HorzPosition, 1);
        EXPECT_EQ(c.VertPosition, 2);
        EXPECT_TRUE(c.SingleLine);
    }
    EXPECT_EQ(show.StyleSheet->Additional_Time, 5000);
    // A style sheet's background has no owner, while each slide's background points back at its
    // slide.
    EXPECT_EQ(show.StyleSheet->Background.owner(), nullptr);
}

TEST(Model, UnnamedShowsAreCounted) {
    const int before = TSlideShow::unnamedShowCount();
    {
        TSlideShow a;
        TSlideShow b;
        // Checked while both shows are alive: each construction adds one to the count, and the
        // test makes no claim about destruction.
        EXPECT_EQ(TSlideShow::unnamedShowCount(), before + 2);
        EXPECT_NE(a.FileName, b.FileName);
    }
}

// Only transition 170 (the zoom row in the catalogue) makes a spacer displayable.
TEST(Model, SpacersAreDisplayableOnlyWithAZoom) {
    TSlideShow show;
    auto* spacer = new TSlide(&show);
    spacer->Spacer = true;
    spacer->Transition.TransitionNumber = 0; // blend
    EXPECT_FALSE(spacer->Displayable());
    spacer->InsertSlide(show, 0);
    // Inserting a non-zoom spacer resets its transition to the default 55 and marks the show
    // modified.
    EXPECT_EQ(spacer->Transition.TransitionNumber, 55);
    EXPECT_TRUE(show.Modified);

    auto* zoomSpacer = new TSlide(&show);
    zoomSpacer->Spacer = true;
    zoomSpacer->Transition.TransitionNumber = 170;
    EXPECT_TRUE(zoomSpacer->Displayable());
    zoomSpacer->InsertSlide(show, 1);
    EXPECT_EQ(zoomSpacer->Transition.TransitionNumber, 170);

    TTransition random;
    // 255 lies outside the catalogue, and TransitionType answers ttBlend for it.
    random.TransitionNumber = 255;
    EXPECT_EQ(random.TransitionType(), ttBlend);
    // 150 is the first ttSlide row in the catalogue.
    EXPECT_EQ(TTransition::TtSlideIndex(), 150);
}

TEST(Model, PredecessorFollowsTheShowOrderAndWorkingCopies) {
    TSlideShow show;
    TSlide* a = addSlide(show, QStringLiteral("C:\\Shows\\A.jpg"));
    TSlide* b = addSlide(show, QStringLiteral("C:\\Shows\\B.jpg"));
    // A slide's Text in the show is the lower-cased file name part.
    EXPECT_EQ(show.Slides[1].Text, QStringLiteral("b.jpg"));
    EXPECT_EQ(a->Predecessor(), nullptr);
    EXPECT_EQ(b->Predecessor(), a);
    TSlide copy;
    // A working copy records its source, and Predecessor answers for that source's place in the
    // show.
    copy.PrepareForDisplay(*b, *show.StyleSheet);
    EXPECT_EQ(copy.SourceSlide, b);
    EXPECT_EQ(copy.Predecessor(), a);
    TSlide copyOfCopy;
    // The third argument keeps SourceSlide, and copying a copy still points at the slide in the
    // show.
    copyOfCopy.CopyFrom(copy, false, true, false);
    EXPECT_EQ(copyOfCopy.SourceSlide, b); // the original, not the copy
    // A slide that was never inserted has no place in the order, so it has no predecessor.
    TSlide loose(&show);
    EXPECT_EQ(loose.Predecessor(), nullptr);
    // Numbering starts at 1 in show order.
    show.NumberSlides();
    EXPECT_EQ(a->SlideNumber, 1);
    EXPECT_EQ(b->SlideNumber, 2);
}

TEST(Model, FilePartsSplitWindowsAndLocalPaths) {
    TSlide s;
    s.FileName = QStringLiteral("C:\\Shows\\Img.JPG");
    // Both parts come back lower-cased; the setters below keep the case of the part they do not
    // replace.
    EXPECT_EQ(s.FilePathPart(), QStringLiteral("c:\\shows\\"));
    EXPECT_EQ(s.FileNamePart(), QStringLiteral("img.jpg"));
    s.setFilePathPart(QStringLiteral("D:\\Pics\\"));
    EXPECT_EQ(s.FileName, QStringLiteral("D:\\Pics\\Img.JPG"));
    // A drive with no separator still counts as a path part, here "c:".
    s.FileName = QStringLiteral("C:Img.jpg");
    EXPECT_EQ(s.FilePathPart(), QStringLiteral("c:"));
    s.FileName = QStringLiteral("/home/Ann/Show/Pic.PNG");
    EXPECT_EQ(s.FilePathPart(), QStringLiteral("/home/ann/show/"));
    s.setFileNamePart(QStringLiteral("Other.png"));
    EXPECT_EQ(s.FileName, QStringLiteral("/home/Ann/Show/Other.png"));
    // With no drive and no separator, the whole name is the file part.
    s.FileName = QStringLiteral("bare.jpg");
    EXPECT_EQ(s.FilePathPart(), QString());
    EXPECT_EQ(s.FileNamePart(), QStringLiteral("bare.jpg"));
}

TEST(Model, FindFileIgnoringCaseFindsWhatTheStoredNameMeant) {
    QTemporaryDir dir;
    lumi::test::writeFile(dir.filePath(QStringLiteral("Photo.JPG")), "x");
    QDir(dir.path()).mkdir(QStringLiteral("Sub"));
    lumi::test::writeFile(dir.filePath(QStringLiteral("Sub/Inner.png")), "y");
    // Each component, directory included, is matched without regard to case and returned with its
    // case on disk.
    EXPECT_EQ(findFileIgnoringCase(dir.filePath(QStringLiteral("photo.jpg"))), dir.filePath(QStringLiteral("Photo.JPG")));
    EXPECT_EQ(findFileIgnoringCase(dir.filePath(QStringLiteral("sub/INNER.PNG"))), dir.filePath(QStringLiteral("Sub/Inner.png")));
    const QString missing = dir.filePath(QStringLiteral("none.jpg"));
    // A path with no match comes back unchanged.
    EXPECT_EQ(findFileIgnoringCase(missing), missing);
}

struct WindowCase {
    int fromH, toH; // daily window
    int atH, atM;
    bool active;
};

TEST(Schedule, DailyWindowsAcrossAndWithinMidnight) {
    // A window whose start hour is later than its end hour wraps past midnight: 22 to 6 covers
    // 23:30 and 5:00 but not noon, and 6 to 22 is the reverse.
    const WindowCase cases[] = {
        {22, 6, 23, 30, true}, {22, 6, 5, 0, true},  {22, 6, 12, 0, false},
        {6, 22, 23, 30, false}, {6, 22, 5, 0, false}, {6, 22, 12, 0, true},
    };
    for (const WindowCase& c : cases) {
        TSchedule s;
        s.DlyStartTime = encodeTime(c.fromH, 0, 0, 0);
        s.DlyEndTime = encodeTime(c.toH, 0, 0, 0);
        EXPECT_EQ(s.IsActiveAt(encodeDateTime(2026, 12, 15, c.atH, c.atM, 0, 0)), c.active)
            << c.fromH << "-" << c.toH << " at " << c.atH << ":" << c.atM;
    }
}

TEST(Schedule, DatesAndDaysLimitTheSlide) {
    TSchedule s;
    // A default schedule covers 1901-01-01 through 9999-12-31 23:59:59.999, both inclusive, but
    // not the last second of 1900.
    EXPECT_TRUE(s.IsActiveAt(encodeDateTime(1901, 1, 1, 0, 0, 0, 0)));
    EXPECT_TRUE(s.IsActiveAt(encodeDateTime(9999, 12, 31, 23, 59, 59, 999)));
    EXPECT_TRUE(s.IsActiveAt(encodeDateTime(2026, 12, 15, 12, 0, 0, 0)));
    EXPECT_FALSE(s.IsActiveAt(encodeDateTime(1900, 12, 31, 23, 59, 59, 0)));
    EXPECT_TRUE(s.IsActiveNow());

    // 15 December 2026 is a Tuesday.
    EXPECT_EQ(dayOfWeek(encodeDate(2026, 12, 15)), int(Tue));
    // With only Monday and Wednesday set, Tuesday the 15th is excluded and Wednesday the 16th is
    // allowed.
    s.DayMask = setOf(Mon) | setOf(Wed);
    EXPECT_FALSE(s.IsActiveAt(encodeDateTime(2026, 12, 15, 12, 0, 0, 0)));
    EXPECT_TRUE(s.IsActiveAt(encodeDateTime(2026, 12, 16, 12, 0, 0, 0)));

    s.StartDateTime = encodeDateTime(2026, 12, 16, 13, 0, 0, 0);
    EXPECT_FALSE(s.IsActiveAt(encodeDateTime(2026, 12, 16, 12, 0, 0, 0)));
    EXPECT_TRUE(s.IsActiveAt(s.StartDateTime)); // both ends inclusive

    // Date values count days, with the time of day as the fraction (0.25 is 06:00). setStartDate
    // takes only the whole day and keeps 13:00, and setStartTime takes only the fraction and keeps
    // the date.
    s.setStartDate(encodeDate(2027, 1, 2) + 0.75);
    EXPECT_DOUBLE_EQ(s.StartDateTime, encodeDateTime(2027, 1, 2, 13, 0, 0, 0));
    s.setStartTime(encodeDate(1999, 1, 1) + 0.25);
    EXPECT_DOUBLE_EQ(s.StartDateTime, encodeDateTime(2027, 1, 2, 6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(s.StartTime(), 0.25);
}

TEST(Model, SettingPlayingEitherWayFreesLastPicture) {
    TSlideShow show;
    for (bool playing : {true, false}) {
        // Whichever value is set, the stored last picture is released.
        show.LastPicture = std::make_unique<QImage>(4, 4, QImage::Format_RGB32);
        show.setPlaying(playing);
        EXPECT_EQ(show.LastPicture, nullptr);
        EXPECT_EQ(show.Playing(), playing);
    }
}

TEST(Model, SlideCopyTakesWhatItShouldAndLeavesTheRest) {
    TSlideShow show;
    TSlide source(&show);
    source.FileName = QStringLiteral("C:\\a.jpg");
    source.Animate = true;
    source.ThumbnailIndex = 3;
    source.DesignFrame = {1, 2, 3, 4};
    source.FrameWidth = 200;
    source.ZoomTarget = 40;
    source.Rotation = r270;
    source.Overlay = true;
    source.ForeSound.FileName = QStringLiteral("x.wav");
    source.ForeSound.Volume = 9;
    source.BackSound.Loop = true;
    source.Transition.TransitionNumber = 24;
    source.Background.Color = 0x123456;
    source.Schedule.DayMask = setOf(Sun);
    source.addCaption().Lines = {QStringLiteral("hello")};
    source.Captions[0]->DesignPosition = {5, 6, 7};

    TSlide copy;
    copy.addCaption();
    copy.addCaption();
    // The false flags copy file, frame size, zoom, rotation, overlay, sounds, transition,
    // background and schedule, but not Animate, ThumbnailIndex, DesignFrame or caption design
    // positions. The copy's two captions are replaced by fresh copies of the source's one caption.
    copy.CopyFrom(source, false, false, false);
    EXPECT_EQ(copy.FileName, source.FileName);
    EXPECT_FALSE(copy.Animate);
    EXPECT_EQ(copy.ThumbnailIndex, -1);
    EXPECT_EQ(copy.DesignFrame, TDesignFrame{});
    EXPECT_EQ(copy.FrameWidth, 200);
    EXPECT_EQ(copy.ZoomTarget, 40);
    EXPECT_EQ(copy.Rotation, r270);
    EXPECT_TRUE(copy.Overlay);
    EXPECT_EQ(copy.ForeSound.Volume, 9);
    EXPECT_EQ(copy.ForeSound.SoundRole, 0);
    EXPECT_TRUE(copy.BackSound.Loop);
    EXPECT_EQ(copy.BackSound.SoundRole, 1);
    EXPECT_EQ(copy.Transition.TransitionNumber, 24);
    EXPECT_EQ(copy.Background.Color, 0x123456u);
    // The copied background is rebound to the copy, not left pointing at the source.
    EXPECT_EQ(copy.Background.owner(), &copy);
    EXPECT_EQ(copy.Schedule.DayMask, setOf(Sun));
    ASSERT_EQ(copy.Captions.size(), 1u);
    EXPECT_EQ(copy.Captions[0]->Lines, QStringList{QStringLiteral("hello")});
    EXPECT_EQ(copy.Captions[0]->DesignPosition, TDesignPosition{});
    EXPECT_NE(copy.Captions[0].get(), source.Captions[0].get());
    // The copy takes the source's show, and a plain copy does not record a source slide.
    EXPECT_EQ(copy.Show, &show);
    EXPECT_EQ(copy.SourceSlide, nullptr);

    TSlide withThumb;
    // The first flag also carries the thumbnail index.
    withThumb.CopyFrom(source, true, false, false);
    EXPECT_EQ(withThumb.ThumbnailIndex, 3);

    TSlide settingsOnly;
    // The fourth flag copies settings only: no file name and no captions, but transition and zoom
    // target.
    settingsOnly.CopyFrom(source, false, false, true);
    EXPECT_TRUE(settingsOnly.FileName.isEmpty());
    EXPECT_TRUE(settingsOnly.Captions.empty());
    EXPECT_EQ(settingsOnly.Transition.TransitionNumber, 24);
    EXPECT_EQ(settingsOnly.ZoomTarget, 40);
}

TEST(Model, WorkingCopyTakesTheStyleSheetByOptions) {
    TSlideShow show;
    TStyleSheet& ss = *show.StyleSheet;
    ss.Transition.TransitionNumber = 0;
    ss.Background.Color = 0xAA;
    ss.Background.Use_Texture = true;
    ss.Background.Texture = QStringLiteral("tex.bmp");
    ss.Duration = sdEnterPressed;
    ss.Additional_Time = 7777;
    ss.BorderWidth = 6;
    ss.BorderColor = 0xBB;
    ss.Caption.Font.Name = QStringLiteral("Arial");
    ss.Caption.FontOption = 2;
    ss.Caption.Alignment = 1;
    ss.Caption.HorzPosition = 3;
    ss.Caption.VertPosition = 3;
    ss.Caption.BorderWidth = 4;
    ss.Caption.BackgroundColor = 0xCC;
    ss.Caption.Transparent = true;

    TSlide* s = addSlide(show, QStringLiteral("a.jpg"));
    // The slide's options choose which style sheet groups replace its own values, and each
    // caption's Flags do the same for caption settings.
    s->Style_Sheet_Options = setOf(ssTransition) | setOf(ssBackground) | setOf(ssDuration) | setOf(ssImageBorder);
    TSlideCaption& fontOnly = s->addCaption();
    fontOnly.Flags = setOf(ssCaptionFont) | setOf(ssCaptionBorder);
    TSlideCaption& boxOnly = s->addCaption();
    boxOnly.Flags = setOf(ssCaptionJustification) | setOf(ssCaptionBackground);

    TSlide w;
    w.PrepareForDisplay(*s, ss);
    EXPECT_EQ(w.Transition.TransitionNumber, 0);
    EXPECT_EQ(w.Background.Color, 0xAAu);
    EXPECT_EQ(w.Background.Texture, QStringLiteral("tex.bmp"));
    EXPECT_EQ(w.Background.owner(), &w);
    EXPECT_EQ(w.Duration, sdEnterPressed);
    EXPECT_EQ(w.Additional_Time, 7777);
    EXPECT_EQ(w.BorderWidth, 6);
    EXPECT_EQ(w.BorderColor, 0xBBu);
    // The font and border flags bring font, font option and border width, while the alignment
    // stays at the caption's default 0.
    EXPECT_EQ(w.Captions[0]->Font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(w.Captions[0]->FontOption, 2);
    EXPECT_EQ(w.Captions[0]->BorderWidth, 4);
    EXPECT_EQ(w.Captions[0]->Alignment, 0);
    // Justification and background bring alignment, horizontal position, colour and transparency,
    // while the font and border stay the caption's own.
    EXPECT_EQ(w.Captions[1]->Font.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(w.Captions[1]->Alignment, 1);
    EXPECT_EQ(w.Captions[1]->HorzPosition, 3);
    EXPECT_EQ(w.Captions[1]->BackgroundColor, 0xCCu);
    EXPECT_TRUE(w.Captions[1]->Transparent);
    EXPECT_EQ(w.Captions[1]->BorderWidth, 0);
    EXPECT_TRUE(inSet(s->Style_Sheet_Options, ssTransition)); // an ordinary slide keeps its options

    // A spacer never takes the style sheet's transition, and the show's slide is changed for good.
    TSlide* spacer = addSlide(show, QString());
    spacer->Spacer = true;
    spacer->Transition.TransitionNumber = 170;
    spacer->Style_Sheet_Options = setOf(ssTransition) | setOf(ssDuration);
    TSlide ws;
    ws.PrepareForDisplay(*spacer, ss);
    EXPECT_EQ(ws.Transition.TransitionNumber, 170);
    // Only ssTransition is stripped from the spacer in the show; ssDuration remains, and the
    // working copy still takes the style sheet's duration.
    EXPECT_EQ(spacer->Style_Sheet_Options, setOf(ssDuration));
    EXPECT_EQ(ws.Duration, sdEnterPressed);
}

TEST(Model, ShowWithASuppliedListFreesTheSlidesButNotTheList) {
    TSlideList list;
    {
        // Given a list, the show flags it as external, and the slides it adds land in that list.
        TSlideShow show(&list);
        EXPECT_TRUE(show.ExternalSlideList);
        addSlide(show, QStringLiteral("a.jpg"));
        addSlide(show, QStringLiteral("b.jpg"));
        EXPECT_EQ(list.size(), 2u);
    }
    // Destroying the show removes the slides from the list but leaves the list itself alive.
    EXPECT_TRUE(list.empty()); // the list outlives the show, emptied
}
