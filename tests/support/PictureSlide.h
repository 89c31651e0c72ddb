#pragma once
// A slide of `show` that shows the picture at `path` in the frame `frame` (design coordinates); the
// caller sets the rest and inserts it.
#include "show/SlideShow.h"

#include <QRect>
#include <QString>

namespace lumi::test {

inline show::TSlide* pictureSlide(show::TSlideShow& show, const QString& path, const QRect& frame) {
    auto* slide = new show::TSlide(&show);
    slide->FileName = path;
    slide->FrameLeft = qint16(frame.left());
    slide->FrameTop = qint16(frame.top());
    slide->FrameWidth = qint16(frame.width());
    slide->FrameHeight = qint16(frame.height());
    return slide;
}

} // namespace lumi::test
