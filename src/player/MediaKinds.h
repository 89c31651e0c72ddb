#pragma once
// Which files the player treats as videos and which extracted files are pictures it may delete,
// by the extension table of the picture loader.
#include <QString>

namespace lumi::player {

// The extension's kind in the picture-extension table, or -1 when it is not there.
int pictureKindOf(const QString& fileName);
// An avi file: played by the media player, never read by the preloading thread.
bool isVideoFile(const QString& fileName);
// A known picture kind other than a video (and not exe, dll or scr): deleted after composition.
bool isDeletablePicture(const QString& fileName);

} // namespace lumi::player
