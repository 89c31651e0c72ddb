// The show's thumbnail list: adding stored thumbnails, and the rebuild when the list is full.
#include "platform/MessageBox.h"
#include "show/SlideShow.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace lumi::show {

namespace {
// Thumbnails are small pictures; anything larger is not one.
constexpr int MaxThumbnailEdge = 2048;
} // namespace

int TSlideShow::AddThumbnail(const QImage& graphic) {
    if (!Thumbnails || graphic.isNull())
        return -1;
    const QImage stretched = graphic.scaled(Thumbnails->width(), Thumbnails->height(), Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation);
    const int index = Thumbnails->add(stretched);
    if (index >= 0)
        return index;

    // Rebuild the list with a larger growth step, renumbering every slide that has a thumbnail.
    gfx::ImageList rebuilt(Thumbnails->width(), Thumbnails->height(), 128);
    rebuilt.setCapacity(Thumbnails->capacity());
    for (const TSlideListEntry& entry : Slides) {
        TSlide& slide = *entry.Object;
        if (slide.ThumbnailIndex < 0)
            continue;
        QImage thumbnail;
        slide.GetThumbnail(thumbnail);
        slide.ThumbnailIndex = qint16(rebuilt.add(thumbnail));
    }
    Thumbnails->assignFrom(rebuilt);
    Thumbnails->setAllocBy(128);

    const int retried = Thumbnails->add(graphic);
    if (retried < 0)
        platform::showError(QStringLiteral("Thumbnail Capacity Exceeded"),
                            QStringLiteral("The thumbnail image capacity has been exceeded. Remaining thumbnails will be blank."));
    return retried;
}

int TSlideShow::addThumbnailBytes(const QByteArray& bmp, bool centreOnSquare) {
    // A stored thumbnail that is not a readable bitmap, or claims an absurd size, leaves the slide without one.
    QBuffer buffer;
    buffer.setData(bmp);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxThumbnailEdge || size.height() > MaxThumbnailEdge)
        return -1;
    QImage picture;
    if (!reader.read(&picture))
        return -1;
    if (centreOnSquare) {
        QImage square(ThumbnailSize, ThumbnailSize, QImage::Format_RGB32);
        square.fill(Qt::black);
        QPainter p(&square);
        p.drawImage((ThumbnailSize - picture.width()) / 2, (ThumbnailSize - picture.height()) / 2, picture);
        p.end();
        picture = square;
    }
    return AddThumbnail(picture);
}

} // namespace lumi::show
