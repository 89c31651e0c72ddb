#pragma once
// What the fuzz targets share: one offscreen application for the process, quiet message boxes, a
// private scratch folder for targets that must go through files, and a small picture limit.
#include "platform/MessageBox.h"
#include "platform/image/PictureLimit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace lumi::fuzz {

class QuietMessages final : public platform::MessageSink {
public:
    void show(const QString&, const QString&, platform::MessageIcon) override {}
    void beep() override {}
};

// The picture limit of a small screen: a decoder refuses a large claimed size at once instead of
// allocating and filling it for every input. Every code path stays reachable with small pictures.
constexpr std::int64_t SmallPicturePixels = std::int64_t(256) * 256;

// Called first by every target: the application exists once, message boxes go nowhere, pictures stay
// small unless the target asks for more.
inline void setUp(std::int64_t picturePixels = SmallPicturePixels) {
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static QuietMessages quiet;
    platform::setMessageSink(&quiet);
    platform::image::setPictureLimitBytes(picturePixels * 4);
}

inline const QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// A view of the input without a copy: a read past its end is caught by the address sanitizer (a
// copy would add a terminating zero and more room).
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the input to a file of the scratch folder and returns its path.
inline QString asFile(const QString& name, const uint8_t* data, size_t size) {
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace lumi::fuzz
