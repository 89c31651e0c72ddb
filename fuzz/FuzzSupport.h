#pragma once
// What the fuzz targets share: one offscreen application for the process, quiet message boxes, and a
// private scratch folder for targets that must go through files.
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QDir>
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

// Called first by every target: the application exists once, message boxes go nowhere.
inline void setUp() {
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
}

inline const QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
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
