/*
 * Gathers and rewrites the media paths a show stores. One walk, forEachMediaPath, serves both
 * jobs: with a const show and a visitor taking const QString& it only reads, and with a mutable
 * show and a visitor taking QString& it can rewrite each field in place. Texture and sound fields
 * are visited only when their use flag is on, and the slide's FileName is always visited.
 */
#include "launcher/ShowMedia.h"

#include "show/FilePath.h"
#include "show/SlideShow.h"

#include <QDir>
#include <QFileInfo>

namespace lumi::launcher {

namespace {

// Calls `visit` with every media path field of the show that is in use.
template <typename Show, typename Visit> void forEachMediaPath(Show& show, Visit visit) {
    for (const show::TSlideListEntry& entry : show.Slides) {
        auto& slide = *entry.Object;
        visit(slide.FileName);
        if (slide.Background.Use_Texture) visit(slide.Background.Texture);
        if (slide.ForeSound.Play_Sound) visit(slide.ForeSound.FileName);
        if (slide.BackSound.Play_Sound) visit(slide.BackSound.FileName);
    }
    if (show.StyleSheet && show.StyleSheet->Background.Use_Texture)
        visit(show.StyleSheet->Background.Texture);
}

} // namespace

QStringList referencedMedia(const show::TSlideShow& show) {
    QStringList paths;
    forEachMediaPath(show, [&paths](const QString& path) {
        const QString trimmed = path.trimmed();
        // Paths whose stored name part is empty are dropped. Duplicates are compared after
        // trimming, so " a.jpg" and "a.jpg" are listed once.
        if (!show::storedNamePart(trimmed).isEmpty() && !paths.contains(trimmed)) paths.append(trimmed);
    });
    return paths;
}

void resolveMediaBesideShow(show::TSlideShow& show, const QString& folder) {
    const QDir dir(folder);
    forEachMediaPath(show, [&dir](QString& path) {
        const QString name = show::storedNamePart(path.trimmed());
        // A path that already names an existing file is left untouched, so a stored absolute path
        // that still works wins over the folder.
        if (name.isEmpty() || QFileInfo(path).isFile()) return;
        // Only the name part is joined onto the folder. For example, a stored "C:\pics\A.JPG"
        // looks for "A.JPG" in the show's folder, with case ignored.
        const QString found = show::findFileIgnoringCase(dir.filePath(name));
        if (QFileInfo(found).isFile()) path = found;
    });
}

} // namespace lumi::launcher
