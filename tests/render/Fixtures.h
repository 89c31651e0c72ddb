#pragma once
// Pictures written at test time by independent tools (netpbm, ImageMagick, cjpeg, ffmpeg).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lumi::render::test {

// A 19 x 11 picture of 209 distinct colours (few enough for GIF and PCX palettes).
QImage referencePicture();
// A smooth 64 x 48 gradient, kind to lossy coders.
QImage smoothPicture();

// Runs a tool; its standard output, or an empty array (after a test failure) when it fails.
QByteArray runTool(const QString& program, const QStringList& args, const QByteArray& input = {});

// The picture as binary PPM bytes.
QByteArray ppmBytes(const QImage& image);

// Largest difference of any channel between two pictures of the same size (255 when sizes differ).
int maxChannelDifference(const QImage& a, const QImage& b);

} // namespace lumi::render::test
