#pragma once
// Identifying a picture by its content: the readers are asked in a fixed order and the first that
// accepts the bytes reads them.
#include "platform/image/Decoders.h"

#include <QByteArray>
#include <span>

namespace lumi::render {

struct ContentReader {
    const char* name;
    bool (*accepts)(const QByteArray& bytes);
    // `fileName` names the picture, for formats that keep part of it beside the file (a palette).
    platform::image::Decoded (*read)(const QByteArray& bytes, const QString& fileName);
};

// In the order they are asked.
std::span<const ContentReader> contentReaders();

// The first reader that accepts `bytes`, or null.
const ContentReader* identifyContent(const QByteArray& bytes);

} // namespace lumi::render
