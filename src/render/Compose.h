#pragma once
// Turns a working copy of a slide into pixels over what `bitmap` already holds.
#include "show/Slide.h"

#include <QByteArray>
#include <QImage>
#include <QRegion>

namespace lumi::render {

// Bits of ComposeFlags: the player passes 7, the zoom transition 2.
enum ComposeFlag : quint8 { cfPicture = 1, cfCaptions = 2, cfBackground = 4 };

// Composes `slide` (a working copy made by PrepareForDisplay, changed in place) onto `bitmap` at the
// bitmap's size and adds what it drew to `changedRegion`. `preloaded` holds the picture's bytes when the
// preloading thread read them (null: the picture is loaded from its file).
void Compose(show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changedRegion,
             const QByteArray* preloaded = nullptr);

} // namespace lumi::render
