#pragma once
#include "show/Background.h"
#include "show/FilePath.h"
#include "show/Schedule.h"
#include "show/SlideCaption.h"
#include "show/SlideSound.h"
#include "show/Transition.h"

#include <QImage>
#include <memory>
#include <vector>

namespace lumi::show {

class TSlideShow;
class TStyleSheet;

// The frame as stored: height, width, top, left (twips from release 8.1 on).
struct TDesignFrame {
    qint32 height = 0;
    qint32 width = 0;
    qint32 top = 0;
    qint32 left = 0;
    bool operator==(const TDesignFrame&) const = default;
};

class TSlide : public TNamedFile {
public:
    explicit TSlide(TSlideShow* show = nullptr);
    TSlide(const TSlide&) = delete;
    TSlide& operator=(const TSlide&) = delete;

    TSlideShow* Show;             // not owned
    TSlide* SourceSlide = nullptr; // for a working copy: the show's slide it came from
    bool Center = true;
    TSlideDurationType Duration = sdTimeElapsed;
    qint32 Additional_Time = 3000; // the default transition's Milliseconds
    TRotation Rotation = r0;
    SStyleSheetOptions Style_Sheet_Options = 0;
    bool Animate = false; // stored, never used when playing
    bool Overlay = false;
    bool Spacer = false;
    qint16 ZoomTarget = -1; // negative: none
    TPointI ZoomOrigin;
    qint32 DesignZoomTarget = 0;
    TPointI DesignZoomOrigin;
    quint8 BorderWidth = 0;
    TColor BorderColor = clBlack;
    TBackground Background{this};
    qint16 FrameHeight = 0;
    qint16 FrameWidth = 0;
    qint16 FrameTop = 0;
    qint16 FrameLeft = 0;
    TDesignFrame DesignFrame;
    std::vector<std::unique_ptr<TSlideCaption>> Captions; // in drawing order
    TTransition Transition;
    TSlideSound ForeSound{0};
    TSlideSound BackSound{1};
    TSchedule Schedule;
    qint16 ThumbnailIndex = -1;
    qint32 SlideNumber = 0;
    TRectI CropRect;  // picture pixels; used only when Right > 0
    TRectI FocusRect; // all 0: the whole screen
    bool FocusOnPicture = false;
    TRectI ScreenFocusRect; // run-time, on working copies

    // False exactly for a spacer whose transition is not a zoom.
    bool Displayable() const;
    // The slide before this one (or before its SourceSlide) in the show's list.
    TSlide* Predecessor() const;

    TSlideCaption& addCaption();
    void InsertSlide(TSlideShow& show, int index);
    void CopyFrom(const TSlide& source, bool withThumbnail, bool keepSource, bool settingsOnly);
    // Makes this a working copy of `source` with the style sheet applied. Writes `source` for spacers.
    void PrepareForDisplay(TSlide& source, const TStyleSheet& styleSheet, bool withThumbnail = false);
    // ThumbnailSize square, from the show's list; errors leave the bitmap as it was.
    void GetThumbnail(QImage& bitmap) const;
};

// Durations of slides in files before 7.0 used another numbering; codes 3 and 4 also set a fade.
void applyOldSlideDuration(TSlide& slide, quint8 code);

} // namespace lumi::show
