#pragma once
#include "gfx/ImageList.h"
#include "show/FilePath.h"
#include "show/Slide.h"
#include "show/StyleSheet.h"

#include <QImage>
#include <memory>
#include <vector>

namespace lumi::show {

class ShowStream;
struct ReadContext;

// One entry per slide in show order: the slide's lower-case file name and the slide.
struct TSlideListEntry {
    QString Text;
    TSlide* Object = nullptr;
};

class TSlideList : public std::vector<TSlideListEntry> {
public:
    int indexOfObject(const TSlide* slide) const;
};

class TSlideShow : public TNamedFile {
    // Declared before Slides, which refers to it when the show owns its list.
    std::unique_ptr<TSlideList> m_ownSlides;

public:
    // A nil list makes the show create and own one; the thumbnail list is the creator's.
    explicit TSlideShow(TSlideList* slides = nullptr, gfx::ImageList* thumbnails = nullptr);
    ~TSlideShow();
    TSlideShow(const TSlideShow&) = delete;
    TSlideShow& operator=(const TSlideShow&) = delete;

    bool Modified = false;
    bool LoopShow = false;
    TSlideList& Slides;
    const bool ExternalSlideList;
    TPointI ScreenSize;
    float AspectRatio;
    TPointI DesignSize;
    std::unique_ptr<TStyleSheet> StyleSheet;
    gfx::ImageList* Thumbnails; // not owned
    bool ShowMouseCursor = false;
    quint8 ThumbnailSize = 60;
    // The composed picture of the slide last shown; kept only while playing.
    std::unique_ptr<QImage> LastPicture;

    bool Playing() const { return m_playing; }
    void setPlaying(bool playing);

    int count() const { return int(Slides.size()); }
    TSlide* slide(int index) const { return Slides.at(size_t(index)).Object; }

    // Reads a show file into this freshly constructed show. False (after a message) when the file is
    // missing or not a show file; a malformed list raises ShowReadError, keeping the slides read so far.
    bool LoadFromFile(const QString& path);
    // The same from bytes already read; `path` names the file (its folder is the media folder).
    bool LoadFromData(const QString& path, const QByteArray& bytes);
    // The release that wrote the file last loaded ("8.4"), empty before a load.
    QString release() const { return m_release; }
    void NumberSlides();
    // Adds a picture to Thumbnails (stretched to its size); the index, or negative when refused.
    int AddThumbnail(const QImage& graphic);

    // Shows constructed and not yet loaded; names the next default file.
    static int unnamedShowCount();

private:
    void readCurrentSlide(ShowStream& stream, const ReadContext& ctx);
    void readOldSlide(ShowStream& stream, const ReadContext& ctx);
    int addThumbnailBytes(const QByteArray& bmp, bool centreOnSquare);
    void convertGeometryToPixels();
    static void forgetUnnamedShow();

    bool m_playing = false;
    QString m_release;
};

// Twips of the y-up logical space to screen pixels at the display's logical resolution.
TPointI twipsToPixels(TPointI twips, int dpi);
// The inverse, for writing files.
TPointI pixelsToTwips(TPointI pixels, int dpi);

} // namespace lumi::show
