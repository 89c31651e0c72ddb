/*
 * Answers extension questions for the player by asking the picture loader's extension table. A
 * file counts as a deletable picture when its extension is found and is not the avi kind.
 */
#include "player/MediaKinds.h"

#include "render/PictureExtensions.h"

namespace lumi::player {

int pictureKindOf(const QString& fileName) { return render::FindPictureExtension(fileName).kind; }

bool isVideoFile(const QString& fileName) { return render::IsVideoFileName(fileName); }

bool isDeletablePicture(const QString& fileName) {
    const render::ExtensionMatch match = render::FindPictureExtension(fileName);
    return match.found && match.kind != render::pkAvi;
}

} // namespace lumi::player
