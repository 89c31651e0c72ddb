#pragma once
// Windows bitmap files as show files embed them: 32 bits per pixel, bottom-up rows.
#include <QByteArray>
#include <QImage>

namespace lumi::show {

QByteArray encodeBitmapFile(const QImage& image);

} // namespace lumi::show
