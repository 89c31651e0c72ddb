#pragma once
// The launcher: finds the show package, extracts what must exist before the show starts into the
// working folder, loads the show, hands it to the player and cleans up afterwards.
#include "gfx/ImageList.h"
#include "launcher/FolderClaim.h"
#include "launcher/LauncherView.h"
#include "launcher/ShowPlayer.h"
#include "platform/zip/ZipComponent.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <thread>

namespace lumi::launcher {

// The application's title; the class library's own report of an exception carries it as caption.
inline const QString kApplicationTitle = QStringLiteral("Lumivarquenstade Free-Standing");

struct LaunchSettings {
    ShowPlayer player;
    // Empty: GetTempDirectory().
    QString tempDirectory;
    // Overrides the build setting for archives encrypted with another password.
    std::optional<QByteArray> password;
    qint64 extractLimit = zip::ZipComponent::DefaultExtractLimit;
};

enum class LaunchSource {
    Program, // a program file with its package attached
    Archive, // a zip archive standing for the package's archive
    ShowFile // a show file with its media beside it
};

enum class RunOutcome {
    Played,           // the show was handed to the player
    NotPlayed,        // the show did not load or has no slides
    ExtractionFailed, // reported with "Sorry"
    OpenFailed,       // the program file could not be opened
    Fatal             // FatalError ended the run
};

class TPlayFreeStandingForm {
public:
    // FormCreate: the caption comes from `programPath`.
    TPlayFreeStandingForm(LauncherView& view, const QString& programPath, LaunchSettings settings = {});
    ~TPlayFreeStandingForm();
    TPlayFreeStandingForm(const TPlayFreeStandingForm&) = delete;
    TPlayFreeStandingForm& operator=(const TPlayFreeStandingForm&) = delete;

    // The file name without folder and without its extension: Tour.exe and Tour both give Tour.
    static QString baseNameOf(const QString& programPath);

    // The whole run: shows the window, extracts, plays, cleans up, closes the window.
    RunOutcome RunAttachedShow(LaunchSource source = LaunchSource::Program);
    RunOutcome ExtractAndPlay(LaunchSource source);

    // The zip component's progress event. Calls from another thread (the player's preloading thread
    // extracting on demand) are ignored: the window belongs to this one.
    void ZipMaster1Progress(int ProgrType, const QString& Filename, qint64 FileSize);

    // Reports with "Whoops!" and marks the run failed; the application then ends without clean-up.
    void FatalError(const QString& message);
    bool failed() const { return m_failed; }

    QString workingFolder() const { return m_workingFolder; }

    zip::ZipComponent ZipMaster1;
    gfx::ImageList ThumbnailImages;
    qint64 ExtractTotal = 0;
    qint64 ExtractDone = 0;

private:
    RunOutcome extractArchiveAndPlay();
    RunOutcome playShowFile();
    RunOutcome loadAndPlay(const QString& showPath, zip::ZipComponent* zip);
    void reportSkippedEntries();
    void cleanUp();
    void closeProgramFile();
    void progressTotal(const QString& name, qint64 size);
    void progressEntry(const QString& name, qint64 size);
    void progressBytes(const QString& name, qint64 size);

    LauncherView& m_view;
    const QString m_programPath;
    LaunchSettings m_settings;
    std::unique_ptr<QFile> m_programFile;
    QString m_workingFolder; // with trailing '/'
    FolderClaim m_claim;
    QString m_savedDirectory;
    QStringList m_entryNames;
    bool m_failed = false;
    const std::thread::id m_thread;
};

// Exit status of a run for the command line.
int exitStatus(RunOutcome outcome);

} // namespace lumi::launcher
