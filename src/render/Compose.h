#pragma once
// Turns a working copy of a slide into pixels over what `bitmap` already holds.
#include "render/CaptionFields.h"
#include "render/LoadPicture.h"
#include "show/Slide.h"

#include <QByteArray>
#include <QImage>
#include <QRegion>

namespace lumi::render {

// Bits of ComposeFlags: the player passes 7, the zoom transition 2.
enum ComposeFlag : quint8 { cfPicture = 1, cfCaptions = 2, cfBackground = 4 };

// Composes `slide` (a working copy made by PrepareForDisplay, changed in place) onto `bitmap` at the
// bitmap's size and adds what it drew to `changedRegion`. `preloaded` holds the picture's bytes, or the
// picture itself, when the preloading thread read them (null: the picture is loaded from its file). Caption
// fields read the current time and the system's locale. The bitmap becomes RGB32 and may grow (a pan lays the
// slide out wider or taller than the screen). An unreadable texture raises RenderError.
void Compose(show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changedRegion,
             const PreloadedPicture* preloaded = nullptr);

// The same with the clock and locale of caption fields fixed by `fields` (null: now, the system's).
// A name of its own, so that `Compose` stays a single function that callers may take the address of.
void ComposeWithFields(show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changedRegion,
                       const PreloadedPicture* preloaded, const FieldContext* fields);

} // namespace lumi::render
