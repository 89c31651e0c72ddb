/*
 * Implements a slide's queries, copying and preparation for display. A working copy is filled from
 * a show's slide by CopyFrom, with SourceSlide kept pointing at that slide. PrepareForDisplay then
 * overlays the style-sheet parts chosen by the source's Style_Sheet_Options. Predecessor and
 * InsertSlide work on the owning show's slide list. applyOldSlideDuration turns a duration code of
 * the old numbering back into a duration and a fade.
 */
#include "show/Slide.h"

#include "show/SlideShow.h"
#include "show/StyleSheet.h"

namespace lumi::show {

TSlide::TSlide(TSlideShow* show) : Show(show) {}

bool TSlide::Displayable() const { return !(Spacer && Transition.TransitionType() != ttZoom); }

TSlide* TSlide::Predecessor() const {
    // A working copy is not in the list itself, so the search uses the slide it came from. Not
    // found (-1) and the first slide (0) both give null.
    const TSlide* self = SourceSlide ? SourceSlide : this;
    if (!Show)
        return nullptr;
    const int index = Show->Slides.indexOfObject(self);
    return index > 0 ? Show->Slides[size_t(index - 1)].Object : nullptr;
}

TSlideCaption& TSlide::addCaption() {
    Captions.push_back(std::make_unique<TSlideCaption>());
    return *Captions.back();
}

void TSlide::InsertSlide(TSlideShow& show, int index) {
    // An index past the end appends: 7 in a 3-slide list becomes 3.
    index = std::clamp(index, 0, int(show.Slides.size()));
    show.Slides.insert(show.Slides.begin() + index, TSlideListEntry{FileNamePart(), this});
    // A spacer that is not displayable gets DefaultTransitionNumber.
    if (!Displayable())
        Transition.TransitionNumber = DefaultTransitionNumber;
    show.Modified = true;
}

void TSlide::CopyFrom(const TSlide& s, bool withThumbnail, bool keepSource, bool settingsOnly) {
    // Captions are cleared even when settingsOnly is set, so a settings-only copy ends with no
    // captions.
    Captions.clear();
    if (!settingsOnly) {
        FileName = s.FileName;
        FrameHeight = s.FrameHeight;
        FrameWidth = s.FrameWidth;
        FrameTop = s.FrameTop;
        FrameLeft = s.FrameLeft;
        Center = s.Center;
        Overlay = s.Overlay;
        Spacer = s.Spacer;
        BorderWidth = s.BorderWidth;
        BorderColor = s.BorderColor;
        for (const auto& c : s.Captions)
            addCaption().CopyFrom(*c);
        ForeSound.CopyFrom(s.ForeSound);
        BackSound.CopyFrom(s.BackSound);
        Schedule.CopyFrom(s.Schedule);
        CropRect = s.CropRect;
        FocusRect = s.FocusRect;
        FocusOnPicture = s.FocusOnPicture;
        Rotation = s.Rotation;
    }
    Background.CopyFrom(s.Background);
    Transition.CopyFrom(s.Transition);
    Duration = s.Duration;
    Additional_Time = s.Additional_Time;
    Style_Sheet_Options = s.Style_Sheet_Options;
    // The index becomes -1 unless withThumbnail asks for the source's index.
    ThumbnailIndex = -1;
    Show = s.Show;
    if (withThumbnail)
        ThumbnailIndex = s.ThumbnailIndex;
    ZoomTarget = s.ZoomTarget;
    ZoomOrigin = s.ZoomOrigin;
    SlideNumber = s.SlideNumber;
    // Points at the first original: copying a working copy keeps that copy's SourceSlide, not the
    // copy itself.
    if (keepSource)
        SourceSlide = s.SourceSlide ? s.SourceSlide : const_cast<TSlide*>(&s);
    else
        SourceSlide = nullptr;
}

void TSlide::PrepareForDisplay(TSlide& source, const TStyleSheet& styleSheet, bool withThumbnail) {
    CopyFrom(source, withThumbnail, true, false);
    // A spacer never takes the style sheet's transition: this is a lasting change to the show's slide.
    if (Spacer)
        source.Style_Sheet_Options = withoutMember(source.Style_Sheet_Options, ssTransition);
    // Read from source after the spacer change, so a spacer never takes the style sheet's
    // transition here.
    const SStyleSheetOptions options = source.Style_Sheet_Options;
    if (inSet(options, ssTransition))
        Transition.CopyFrom(styleSheet.Transition);
    if (inSet(options, ssBackground)) {
        Background.CopyFrom(styleSheet.Background);
        Background.setOwner(this);
    }
    if (inSet(options, ssDuration)) {
        Duration = styleSheet.Duration;
        Additional_Time = styleSheet.Additional_Time;
    }
    // Captions pair up by index, and each pair merges according to that caption's own Flags.
    for (size_t i = 0; i < source.Captions.size() && i < Captions.size(); ++i)
        Captions[i]->CopyWithStyle(*source.Captions[i], styleSheet);
    if (inSet(options, ssImageBorder)) {
        BorderWidth = styleSheet.BorderWidth;
        BorderColor = styleSheet.BorderColor;
    }
}

void TSlide::GetThumbnail(QImage& bitmap) const {
    if (!Show || !Show->Thumbnails || !Show->Thumbnails->valid(ThumbnailIndex))
        return;
    const int t = Show->ThumbnailSize;
    QImage image = Show->Thumbnails->image(ThumbnailIndex);
    // A thumbnail that is not a ThumbnailSize square is stretched to one, ignoring the aspect
    // ratio.
    if (image.size() != QSize(t, t))
        image = image.scaled(t, t, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    bitmap = image.convertToFormat(QImage::Format_RGB32);
}

void applyOldSlideDuration(TSlide& slide, quint8 code) {
    switch (code) {
    case 0:
        slide.Duration = sdEnterPressed;
        break;
    case 1:
        slide.Duration = sdForeSoundEnded;
        break;
    case 2:
        slide.Duration = sdTimeElapsed;
        break;
    case 3:
        slide.Duration = sdTimeElapsed;
        slide.ForeSound.FadeOption = foFadeDown;
        slide.ForeSound.Volume = 0;
        // FadeTime comes from Additional_Time, so Additional_Time must hold the slide's value
        // before this is called.
        slide.ForeSound.FadeTime = slide.Additional_Time;
        break;
    case 4:
        slide.Duration = sdTimeElapsed;
        slide.ForeSound.FadeOption = foFadeUp;
        slide.ForeSound.Volume = 255;
        slide.ForeSound.FadeTime = slide.Additional_Time;
        break;
    default:
        slide.Duration = TSlideDurationType(code);
        break;
    }
}

} // namespace lumi::show
