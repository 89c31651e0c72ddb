#pragma once
// A launcher run in a test: a recording window, a recording player at the seam, a private temp folder,
// and builders for show files, archives and packaged programs.
#include "gfx/ImageList.h"
#include "launcher/FolderClaim.h"
#include "launcher/LauncherView.h"
#include "launcher/PackageFormat.h"
#include "launcher/PlayFreeStandingForm.h"
#include "launcher/ShowFonts.h"
#include "platform/ZipFixture.h"
#include "platform/zip/ArchivePassword.h"
#include "show/ShowWriter.h"
#include "show/SlideShow.h"
#include "support/OriginalProgram.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lumi::test {

class RecordingView final : public launcher::LauncherView {
public:
    void setCaption(const QString& caption) override { this->caption = caption; }
    void setLabel(const QString& text) override { labels.append(text); }
    void setProgressMax(int max) override { this->max = max; }
    int progressMax() const override { return max; }
    void setProgressPosition(int position) override { positions.push_back(position); }
    void showWindow() override { events.append("show"); }
    void minimise() override { events.append("minimise"); }
    void restore() override { events.append("restore"); }
    void closeWindow() override { events.append("close"); }
    void processEvents() override {}

    QString caption;
    QStringList labels;
    QStringList events;
    int max = 0;
    std::vector<int> positions;
};

// What the player saw at the seam.
struct PlayRecord {
    int calls = 0;
    int slides = 0;
    QStringList slideFiles;
    bool withZip = false;
    QStringList folderFiles; // the working folder's files while playing
    QStringList fonts;       // the show fonts registered while playing
};

inline QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A show file whose slides show the named pictures, stored under a Windows folder as shows do.
inline QByteArray showFile(const QStringList& pictures) {
    gfx::ImageList thumbnails;
    show::TSlideShow s(nullptr, &thumbnails);
    for (const QString& picture : pictures) {
        auto* slide = new show::TSlide(&s);
        slide->FileName = QStringLiteral("C:\\Shows\\") + picture;
        slide->InsertSlide(s, s.count());
    }
    return show::writeShow(s);
}

inline QByteArray systemFont() {
    return readFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

// One of ours: an executable image, the package, the trailer.
inline QByteArray ourProgram(const QByteArray& archive) {
    QByteArray program("\x7f"
                       "ELF");
    program.append(QByteArray(2000, 'i'));
    return program + launcher::buildPackage(archive, program.size());
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }

    QString path(const QString& name) const { return m_temp.filePath(name); }
    QString tempRoot() const { return m_temp.filePath(QStringLiteral("tmp")); }
    QString workingFolder(const QString& base = QStringLiteral("Tour")) const {
        return tempRoot() + u'/' + base + u'-' + QString::number(::getuid());
    }
    QByteArray zip(const std::vector<ZipEntry>& entries) {
        return zipBytes(path(QStringLiteral("scratch%1.zip").arg(++m_scratch)), entries);
    }

    // An archive whose encrypted entry `name` the launcher's own password fails at the check byte, so
    // that it is refused as a wrong password rather than read as damaged data.
    QByteArray zipRefusingTheDefaultPassword(const std::vector<ZipEntry>& entries, const char* name) {
        const QString scratch = path(QStringLiteral("scratch%1.zip").arg(++m_scratch));
        EXPECT_TRUE(writeZipWhere(scratch, entries, name, zip::defaultArchivePassword(), false));
        QFile f(scratch);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    launcher::LaunchSettings settings() {
        launcher::LaunchSettings s;
        s.tempDirectory = tempRoot();
        s.player.playShow = [this](show::TSlideShow& show, zip::ZipComponent* zip) {
            ++played.calls;
            played.slides = show.count();
            for (int i = 0; i < show.count(); ++i)
                played.slideFiles.append(show.slide(i)->FileName);
            played.withZip = zip != nullptr;
            if (zip)
                played.folderFiles = filesIn(zip->ExtrBaseDir());
            played.folderFiles.removeAll(launcher::kOwnerFileName); // the run's claim on the folder
            played.fonts = launcher::installedShowFonts();
            if (duringPlay)
                duringPlay(show, zip);
            return 0;
        };
        s.player.unloadSoundLibrary = [this] { ++soundUnloads; };
        return s;
    }

    // Runs the launcher on a file as the packaged program would (or as `lumi play` does).
    launcher::RunOutcome run(const QString& file,
                             launcher::LaunchSource source = launcher::LaunchSource::Program,
                             launcher::LaunchSettings s = {}) {
        if (!s.player.playShow) s = settings();
        launcher::TPlayFreeStandingForm form(view, file, std::move(s));
        return form.RunAttachedShow(source);
    }

    QTemporaryDir m_temp;
    int m_scratch = 0;
    RecordingView view;
    RecordingMessages messages;
    PlayRecord played;
    int soundUnloads = 0;
    std::function<void(show::TSlideShow&, zip::ZipComponent*)> duringPlay;
};

} // namespace lumi::test
