#pragma once
// One cell of the Go To Slide list: the slide's thumbnail in a sunken frame, its picture's name, its
// number and marks for its sounds.
#include "show/Slide.h"
#include "show/StyleSheet.h"

#include <QPainter>
#include <QPalette>

namespace lumi::render {

// Paints the cell of `slide` at list position `index` (0-based) into `cell` (edges; right and bottom
// exclusive). The painter is prepared by the list: its brush fills the cell, its pen colour is the
// text colour. `palette` gives the button colours of the frames.
void DrawThumbnailCell(QPainter& canvas, show::TSlide& slide, int index, const show::TStyleSheet& styleSheet,
                       bool selected, const show::TRectI& cell, const QPalette& palette);

// The label shortened to `width`: characters come off its end before an appended "...".
QString fitLabel(const QString& label, const QFontMetrics& metrics, int width);

// The stand-in for the sound mark of the symbol font that is not installed here: a musical note.
inline const QString SoundMark = QStringLiteral("\u266A");

} // namespace lumi::render
