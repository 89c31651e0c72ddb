// Preparing the next slide: the preloading thread, the composition into NextImage, and the clean-up
// of pictures extracted for it.
#include "player/PlayerCore.h"

#include "platform/MessageBox.h"
#include "player/MediaKinds.h"
#include "player/ZipAccess.h"
#include "render/Compose.h"
#include "show/SlideShow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <exception>

namespace lumi::player {

using namespace lumi::show;

namespace {

// The caption a slide gets when its picture could not be read.
void addMissingPictureCaption(TSlide& s, int canvasWidth) {
    TSlideCaption& caption = s.addCaption();
    caption.Lines = {QStringLiteral("Image file %1 could not be found.").arg(s.FileName)};
    caption.Font.Size = 16;
    caption.Width = qint16(canvasWidth / 2);
    caption.BackgroundColor = 0x0000FFFF; // yellow
    caption.HorzPosition = 1;
    caption.VertPosition = 1;
}

} // namespace

void PlayerCore::StartPreload() {
    if (LoadThread) {
        LoadThread->waitFor();
        LoadThread.reset();
    }
    PictureStream = std::make_unique<render::PreloadedPicture>();
    if (m_nextIndex >= 0 && m_nextIndex < CurrentShow.count()) {
        PlayerHost* host = &m_host;
        LoadThread = std::make_unique<TImageLoadThread>(
            CurrentShow, ZipComponent, *PictureStream, *CurrentShow.slide(m_nextIndex),
            m_engines.decodePicture, [host] { host->postThreadMessage(PlayerMessage::PictureReady); });
        // Announced once the thread exists; its report cannot be taken before this returns.
        m_host.expectThreadMessage();
    }
}

void PlayerCore::PrepareNextSlideWhenReady() {
    // The thread decodes the picture (a metafile's drawing may take long) while the main thread goes
    // on with input and timers; its report brings the composition, or the next step needs it first.
    m_prepareWanted = true;
    if (!LoadThread)
        PrepareNextSlide();
}

void PlayerCore::PictureReady() {
    // Reports of threads that an earlier wait already used, or of one still at work, change nothing.
    if (m_prepareWanted && (!LoadThread || LoadThread->done()))
        PrepareNextSlide();
}

void PlayerCore::PrepareNextSlide() {
    m_prepareWanted = false;
    if (m_nextIndex < 0 || m_nextIndex >= CurrentShow.count()) return;
    // The thread may be reading the show's slide: wait before making the working copy.
    if (LoadThread) LoadThread->waitFor();
    PreparedSlide = std::make_unique<TSlide>(&CurrentShow);
    PreparedSlide->PrepareForDisplay(*CurrentShow.slide(m_nextIndex), *CurrentShow.StyleSheet, false);
    m_nextImage = QImage();
    ComposeSlide(*PreparedSlide, m_nextImage);
}

void PlayerCore::ComposeSlide(TSlide& s, QImage& bitmap) {
    // Composition starts from what the screen shows now: an overlay slide is drawn over it.
    const QImage& canvas = m_host.surface().canvas();
    bitmap = canvas.copy();
    if (LoadThread) {
        const int failed = LoadThread->waitFor();
        LoadThread.reset();
        if (failed != 0) addMissingPictureCaption(s, canvas.width());
    }
    PictureRegion = std::make_unique<QRegion>();
    try {
        m_engines.compose(s, bitmap, render::cfPicture | render::cfCaptions | render::cfBackground,
                          *PictureRegion, PictureStream.get());
    } catch (const std::exception& e) {
        // The slide keeps what was drawn before the failure and the show goes on.
        platform::showError(QCoreApplication::applicationName(), QString::fromLocal8Bit(e.what()));
    }
    if (ZipComponent) deleteExtractedPictures();
}

void PlayerCore::deleteExtractedPictures() {
    // Videos, sounds, fonts, libraries and the show file stay.
    const QDir folder(ZipComponent->ExtrBaseDir());
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : files)
        if (isDeletablePicture(name)) QFile::remove(folder.filePath(name));
}

} // namespace lumi::player
