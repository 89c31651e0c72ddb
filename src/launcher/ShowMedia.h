#pragma once
// The media files a show refers to: pictures and videos, textures, sounds.
#include <QString>
#include <QStringList>

namespace lumi::show {
class TSlideShow;
}

namespace lumi::launcher {

// Every stored media path of the show (slides, the style sheet's texture), once each, in show order.
QStringList referencedMedia(const show::TSlideShow& show);

// For a show played from its own folder: each stored path that does not exist is replaced by the
// file of the same name in `folder`, found without regard to case, when there is one.
void resolveMediaBesideShow(show::TSlideShow& show, const QString& folder);

} // namespace lumi::launcher
