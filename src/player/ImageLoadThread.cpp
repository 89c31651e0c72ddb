/*
 * Preloads one slide on a thread of its own, which the constructor starts at once. Execute
 * prepares a copy of the slide against the show's style sheet, extracts the archive entries it
 * lacks, restores the picture bytes into the caller's PreloadedPicture and, when a decode function
 * was given, decodes them there. It sets the done flag and then calls `finished`. waitFor joins
 * the thread and returns the value readPicture left; the destructor also calls waitFor.
 */
#include "player/ImageLoadThread.h"

#include "player/MediaKinds.h"
#include "player/ZipAccess.h"
#include "show/ProtectedMedia.h"

#include <QDir>
#include <QFileInfo>

namespace lumi::player {

using namespace lumi::show;

namespace {

bool missing(const QString& path) {
    return !QFileInfo::exists(path);
}

// The entries of the archive that slide `c` needs and the working folder lacks.
QStringList neededEntries(const TSlide& c) {
    QStringList names;
    // The slide's own file is needed only when it has a name part and its full path is not on
    // disk.
    if (!c.FileNamePart().isEmpty() && missing(c.FileName)) names << c.FileNamePart();
    if (c.Background.Use_Texture) {
        const QString texture = c.Background.Texture.trimmed();
        // The name is added in lower case, while presence is checked on the trimmed full texture
        // path.
        const QString name = storedNamePart(texture).toLower();
        if (!name.isEmpty() && missing(texture)) names << name;
    }
    for (const TSlideSound* sound : {&c.ForeSound, &c.BackSound}) {
        if (!sound->Play_Sound) continue;
        const QString name = sound->FileNamePart().trimmed();
        if (!name.isEmpty() && missing(sound->FileName)) names << name;
    }
    return names;
}

} // namespace

TImageLoadThread::TImageLoadThread(TSlideShow& currentShow, ZipAccess* zipComponent,
                                   render::PreloadedPicture& picture, TSlide& slide, DecodeFn decode,
                                   std::function<void()> finished)
    : m_currentShow(currentShow), m_zipComponent(zipComponent), m_picture(picture), m_slide(slide),
      m_decode(std::move(decode)), m_finished(std::move(finished)), m_thread([this] { Execute(); }) {}

TImageLoadThread::~TImageLoadThread() {
    waitFor();
}

int TImageLoadThread::waitFor() {
    // joinable makes a second call harmless, such as the destructor after an explicit waitFor;
    // joining twice would throw.
    if (m_thread.joinable()) m_thread.join();
    return m_returnValue;
}

void TImageLoadThread::Execute() {
    readPicture();
    // The release pairs with the acquire in done(), so a caller that sees true also sees the
    // thread's writes.
    m_done.store(true, std::memory_order_release);
    if (m_finished)
        m_finished();
}

void TImageLoadThread::readPicture() {
    TSlide c(&m_currentShow);
    c.PrepareForDisplay(m_slide, *m_currentShow.StyleSheet, false);
    QString path = c.FileName;
    if (m_zipComponent) {
        try {
            const QStringList names = neededEntries(c);
            // A failed extraction, or any exception, clears the path: nothing is read and the
            // result stays 0.
            if (!names.isEmpty() && !m_zipComponent->extract(names))
                path.clear();
            else if (!c.FileNamePart().isEmpty())
                // With an archive the picture is always read from the working folder.
                path = findFileIgnoringCase(QDir(m_zipComponent->ExtrBaseDir()).filePath(c.FileNamePart()));
        } catch (...) {
            path.clear();
        }
    }
    // Videos are left to the media player, and an empty path means there is nothing to read; both
    // count as success.
    if (path.isEmpty() || isVideoFile(path)) return;
    try {
        // Cleared first, so a failed restore leaves no bytes of an earlier picture behind.
        m_picture = {};
        if (!restorePicture(path, m_picture.bytes)) {
            m_returnValue = 1;
            return;
        }
    } catch (...) {
        m_returnValue = 1;
        return;
    }
    if (!m_decode)
        return;
    try {
        m_decode(c, m_picture);
    } catch (...) {
        // The composition tries again from the bytes, and says what fails.
        m_picture.decoded = false;
    }
}

} // namespace lumi::player
