/*
 * Holds the show-wide state and its setup and teardown. The constructor uses the caller's slide
 * list or makes and owns one, reads the screen size from the current display, prepares the
 * thumbnail list, and gives the show a default file name numbered from a counter that all shows
 * share. The destructor empties the slide list and deletes every slide in it, whichever list that
 * is. convertGeometryToPixels turns each slide's twip geometry into pixel fields through
 * twipsToPixels, which rounds like GDI and flips y.
 */
#include "show/SlideShow.h"

#include "platform/Display.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <cmath>

namespace lumi::show {

namespace {
// Each constructor increments this and forgetUnnamedShow decrements it, so it counts shows made
// and not yet loaded; its new value numbers the default file name.
std::atomic<int> g_unnamedShows{0};

// Without a QCoreApplication the folder comes from the link target of /proc/self/exe, dropping the
// last path field: "/opt/x/bin/lumi" gives "/opt/x/bin".
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', 0, -2);
}

QString defaultShowFileName(int number) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents path shorter than four characters, which includes having none at all, falls back
    // to the program's own folder.
    if (folder.size() < 4)
        folder = programFolder();
    // Number 3 gives "<folder>/My Slide Shows/SlideShow3.sho".
    return folder + QStringLiteral("/My Slide Shows/SlideShow") + QString::number(number) + QStringLiteral(".sho");
}

// GDI's logical-to-device mapping rounds to the nearest pixel, halves away from zero.
qint32 mulDivRound(qint64 value, qint64 num, qint64 den) {
    // The product is formed in 64 bits, so 32-bit twips times a DPI cannot overflow before the
    // division.
    const qint64 p = value * num;
    // Rounds the magnitude and restores the sign afterwards: 720/1440 gives 1, -720/1440 gives -1,
    // and 719/1440 gives 0.
    const qint64 q = (std::llabs(p) + den / 2) / den;
    return qint32(p < 0 ? -q : q);
}
} // namespace

// A linear search comparing pointers; the first matching entry wins, and -1 means the slide is not
// in the list.
int TSlideList::indexOfObject(const TSlide* slide) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].Object == slide)
            return int(i);
    return -1;
}

// y is negated because twips are y-up and pixels are y-down: at 96 dpi, (1440, 720) becomes (96,
// -48).
TPointI twipsToPixels(TPointI twips, int dpi) { return {mulDivRound(twips.x, dpi, 1440), mulDivRound(-qint64(twips.y), dpi, 1440)}; }

// The rounding is symmetric, so negating after rounding equals negating before: (96, -48) at 96
// dpi gives back (1440, 720).
TPointI pixelsToTwips(TPointI pixels, int dpi) {
    return {mulDivRound(pixels.x, 1440, dpi), -mulDivRound(pixels.y, 1440, dpi)};
}

// With a null list, the initializer of Slides creates m_ownSlides and binds to it. This works
// because m_ownSlides is declared, and so built, first. ExternalSlideList records which case
// applied.
TSlideShow::TSlideShow(TSlideList* slides, gfx::ImageList* thumbnails)
    : Slides(slides ? *slides : *(m_ownSlides = std::make_unique<TSlideList>())), ExternalSlideList(slides != nullptr),
      StyleSheet(std::make_unique<TStyleSheet>()), Thumbnails(thumbnails) {
    const QSize screen = platform::currentDisplay().screenSize;
    ScreenSize = {screen.width(), screen.height()};
    DesignSize = ScreenSize;
    // Height over width: 1920×1080 gives 0.5625, and a zero width falls back to 0.75.
    AspectRatio = screen.width() > 0 ? float(screen.height()) / float(screen.width()) : 0.75f;
    // The list starts empty with 60×60 images, matching ThumbnailSize, and grows 64 at a time;
    // AddThumbnail raises the step to 128 once the list fills.
    if (Thumbnails) {
        Thumbnails->clear();
        Thumbnails->setSize(60, 60);
        Thumbnails->setAllocBy(64);
    }
    // Pre-incrementing makes the count include this show, so the first show gets SlideShow1.sho.
    FileName = defaultShowFileName(++g_unnamedShows);
}

TSlideShow::~TSlideShow() {
    // Each entry is erased before its slide is deleted, so the list never holds a pointer to a
    // freed slide.
    while (!Slides.empty()) {
        TSlide* slide = Slides.front().Object;
        Slides.erase(Slides.begin());
        delete slide;
    }
    Modified = false;
    if (Thumbnails)
        Thumbnails->clear();
    StyleSheet.reset();
    LastPicture.reset();
    // setPlaying also drops LastPicture and clears the playing flag.
    setPlaying(false);
}

void TSlideShow::setPlaying(bool playing) {
    // Cleared on both start and stop, so a picture from an earlier run is never shown as the last
    // one.
    LastPicture.reset();
    m_playing = playing;
}

// Numbers are 1-based in list order and should be redone after slides are added, removed or moved.
void TSlideShow::NumberSlides() {
    for (size_t i = 0; i < Slides.size(); ++i)
        Slides[i].Object->SlideNumber = qint32(i + 1);
}

int TSlideShow::unnamedShowCount() { return g_unnamedShows; }

// Undoes one constructor's increment: with the counter at 3 it drops to 2, and the next new show
// is named SlideShow3 again.
void TSlideShow::forgetUnnamedShow() { --g_unnamedShows; }

void TSlideShow::convertGeometryToPixels() {
    // The DPI is read once, so every slide is converted at the same resolution.
    const int dpi = platform::currentDisplay().logicalDpi;
    for (const TSlideListEntry& entry : Slides) {
        TSlide& s = *entry.Object;
        const TPointI topLeft = twipsToPixels({s.DesignFrame.left, s.DesignFrame.top}, dpi);
        const TPointI size = twipsToPixels({s.DesignFrame.width, s.DesignFrame.height}, dpi);
        s.FrameLeft = qint16(topLeft.x);
        s.FrameTop = qint16(topLeft.y);
        s.FrameWidth = qint16(size.x);
        s.FrameHeight = qint16(size.y);
        // Both focus corners are converted as points, so their y values are negated like any other
        // position.
        const TPointI focusA = twipsToPixels({s.FocusRect.Left, s.FocusRect.Top}, dpi);
        const TPointI focusB = twipsToPixels({s.FocusRect.Right, s.FocusRect.Bottom}, dpi);
        // FocusRect, like DesignSize below, is overwritten in place, so calling this a second time
        // would convert values that are already pixels.
        s.FocusRect = {focusA.x, focusA.y, focusB.x, focusB.y};
        for (const auto& c : s.Captions) {
            const TPointI pos = twipsToPixels({c->DesignPosition.left, c->DesignPosition.top}, dpi);
            c->Left = qint16(pos.x);
            c->Top = qint16(pos.y);
            // The width goes through the x slot with y at 0, so it is scaled without the y sign
            // flip.
            c->Width = qint16(twipsToPixels({c->DesignPosition.width, 0}, dpi).x);
        }
        // The zoom target is a single length and goes through the x slot in the same way.
        s.ZoomTarget = qint16(twipsToPixels({s.DesignZoomTarget, 0}, dpi).x);
        s.ZoomOrigin = twipsToPixels(s.DesignZoomOrigin, dpi);
    }
    // DesignSize starts as the screen size and must hold twips by the time this runs; its y is
    // negated like a position.
    DesignSize = twipsToPixels(DesignSize, dpi);
}

} // namespace lumi::show
