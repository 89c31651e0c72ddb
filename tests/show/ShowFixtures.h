#pragma once
// Shows built in code for reader tests: every field away from its default where the release keeps it.
#include "show/ShowStream.h"
#include "show/ShowWriter.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <memory>

namespace lumi::test {

// A picture of a given colour, for thumbnails.
QImage solidImage(int w, int h, QRgb colour);

// Fills `show` with `slides` slides that use most fields; thumbnails of `thumbSize` when a list is there.
void fillRichShow(show::TSlideShow& show, int slides);

// Writes shows into a temporary folder and loads them back.
class ShowFiles {
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("show.bld")) {
        const QString p = path(name);
        writeFile(p, bytes);
        return p;
    }
    // A fresh show loaded from `bytes`; `ok` receives LoadFromFile's result.
    std::unique_ptr<show::TSlideShow> load(const QByteArray& bytes, gfx::ImageList* thumbnails, bool* ok = nullptr,
                                           const QString& name = QStringLiteral("show.bld"));

private:
    QTemporaryDir m_dir;
};

} // namespace lumi::test
