/*
 * Builds shows in code for reader tests and loads written show bytes back. fillRichShow sets
 * show-wide options and the style sheet, then appends `slides` slides whose fields are set away
 * from their defaults, with some values varied by slide index. A thumbnail is added to each slide
 * only when the show has a thumbnail list. ShowFiles::load writes the bytes into its temporary
 * folder through write, then loads them through LoadFromFile into a new show that uses the given
 * thumbnail list.
 */
#include "ShowFixtures.h"

#include "show/DateTime.h"

namespace lumi::test {

using namespace lumi::show;

// Format_RGB32 keeps no alpha, so the image is opaque in the given colour.
QImage solidImage(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void fillRichShow(TSlideShow& show, int slides) {
    show.LoopShow = true;
    show.ShowMouseCursor = true;
    show.DesignSize = {1024, 768};
    // The show must already have a style sheet: it is dereferenced without a check.
    TStyleSheet& ss = *show.StyleSheet;
    ss.Background.Color = 0x112233;
    ss.Background.Brush_Style = bsCross;
    ss.Transition.TransitionNumber = 24;
    ss.Transition.Milliseconds = 1500;
    ss.Caption.Font = TFont{QStringLiteral("Arial"), 14, 0x0000FF, setOf(fsBold)};
    ss.Caption.Lines = {QStringLiteral("style")};
    ss.Caption.Top = 5;
    ss.Caption.Left = 6;
    ss.Caption.Width = 70;
    ss.Caption.DesignPosition = {5, 6, 70};
    ss.Duration = sdEnterPressed;
    ss.Additional_Time = 4321;
    // The literal is split before "e" because e is a hex digit and would otherwise be read as part
    // of the preceding \x escape.
    ss.ShowCaptions[1].Lines = {QStringLiteral("\xabs\xbb of \xab" "e\xbb")};
    ss.ShowCaptions[1].DesignPosition = {1, 2, 3};
    ss.TransitionPool = {1, 2, 3, 170};
    ss.BorderWidth = 3;
    ss.BorderColor = 0x445566;
    // With `slides` zero or negative no slide is added, and only the show-wide fields are set.
    for (int i = 0; i < slides; ++i) {
        auto* s = new TSlide(&show);
        s->FileName = QStringLiteral("C:\\Shows\\Pictures\\Img_%1.JPG").arg(i);
        // Values vary with the index so neighbouring slides differ: even slides are centred, odd
        // slides wait for their foreground sound, and Additional_Time runs 4000, 5000, 6000 and so
        // on.
        s->Center = i % 2 == 0;
        s->Duration = i % 2 ? sdForeSoundEnded : sdTimeElapsed;
        s->Additional_Time = 4000 + 1000 * i;
        // The rotation cycles through four values; for example slide 5 gets TRotation(1).
        s->Rotation = TRotation(i % 4);
        s->Style_Sheet_Options = setOf(ssBackground);
        s->Animate = true;
        // Only slide 1 is an overlay.
        s->Overlay = i == 1;
        s->Spacer = false;
        s->ZoomTarget = qint16(100 + i);
        s->ZoomOrigin = {20, 30};
        s->BorderWidth = 2;
        s->BorderColor = 0x00FF00;
        s->Background.Color = 0x808080 + i;
        s->Background.Brush_Style = bsFDiagonal;
        s->Background.Texture = QStringLiteral("C:\\Tex\\Paper.bmp");
        s->Background.Use_Texture = true;
        s->Background.Texture_Tiled = false;
        s->FrameHeight = 600;
        s->FrameWidth = 800;
        s->FrameTop = 84;
        s->FrameLeft = 112;
        s->Transition.TransitionNumber = 24; // has an old effect code (26)
        s->Transition.Milliseconds = 2000;
        s->Transition.Direction = tedDown;
        s->Transition.Reversed = true;
        s->Transition.BlockWidth = 33;
        s->Transition.BandWidth = 12;
        s->Transition.Dual = true;
        s->Transition.Smoothing = 3;
        s->Transition.ThreeD = false;
        TSlideCaption& c = s->addCaption();
        c.Lines = {QStringLiteral("First line"), QStringLiteral("Zweite Zeile \u00e4\u20ac")};
        c.Font = TFont{QStringLiteral("Liberation Serif"), 18, 0x00FFFF, setOf(fsItalic) | setOf(fsUnderline)};
        c.BackgroundColor = 0x0000AA;
        c.Transparent = false;
        c.Top = 600;
        c.Left = 40;
        c.Width = 300;
        c.BorderWidth = 2;
        c.BorderColor = 0xFF0000;
        c.Alignment = 1;
        c.HorzPosition = 1;
        c.VertPosition = 1;
        c.FontOption = 4;
        c.Flags = setOf(ssCaptionFont);
        c.SingleLine = true;
        c.FocusOnCaption = true;
        s->ForeSound.Play_Sound = true;
        s->ForeSound.FileName = QStringLiteral("C:\\Sounds\\Theme.MP3");
        s->ForeSound.FadeOption = foFadeUp;
        s->ForeSound.FadeTime = 1200;
        s->ForeSound.Volume = 200;
        s->ForeSound.Loop = true;
        s->ForeSound.StartPoint = 500;
        s->ForeSound.StopPoint = 9000;
        // Only slide 0 has its background sound switched on; every slide keeps the file name.
        s->BackSound.Play_Sound = i == 0;
        s->BackSound.FileName = QStringLiteral("D:\\Bed.wav");
        s->Schedule.StartDateTime = encodeDateTime(2020, 1, 2, 3, 4, 5, 6);
        s->Schedule.DlyStartTime = encodeTime(22, 0, 0, 0);
        s->Schedule.DlyEndTime = encodeTime(6, 0, 0, 0);
        s->Schedule.DayMask = setOf(Sat) | setOf(Sun);
        s->CropRect = {1, 2, 300, 200};
        s->FocusRect = {10, 20, 500, 400};
        s->FocusOnPicture = true;
        // The red channel grows by 10 per slide so that the thumbnails differ; the returned list
        // index becomes the slide's thumbnail index.
        if (show.Thumbnails)
            s->ThumbnailIndex = qint16(show.AddThumbnail(solidImage(show.ThumbnailSize, show.ThumbnailSize, qRgb(10 * i, 0, 255))));
        // Inserting at count() appends, so slides keep their loop order.
        s->InsertSlide(show, show.count());
    }
}

// The show is returned even when loading fails; only `ok`, when given, reports the outcome.
std::unique_ptr<TSlideShow> ShowFiles::load(const QByteArray& bytes, gfx::ImageList* thumbnails, bool* ok,
                                             const QString& name) {
    const QString p = write(bytes, name);
    auto show = std::make_unique<TSlideShow>(nullptr, thumbnails);
    const bool result = show->LoadFromFile(p);
    if (ok)
        *ok = result;
    return show;
}

} // namespace lumi::test
