/*
 * Runs one launch from start to end. RunAttachedShow shows the window and calls ExtractAndPlay,
 * which either plays a show file in place or makes and claims a working folder and copies the
 * archive out of the program file under the zip component's lock. extractArchiveAndPlay extracts
 * in two passes, libraries, fonts and sounds first and the show file second, then loads and plays
 * the show, and cleanUp removes the fonts and the folder and restores the current directory. Zip
 * progress events drive the view's label and bar through ZipMaster1Progress.
 */
#include "launcher/PlayFreeStandingForm.h"

#include "launcher/ExtractProgress.h"
#include "launcher/PackageFormat.h"
#include "launcher/ShowFonts.h"
#include "launcher/ShowMedia.h"
#include "launcher/TerminationCleanup.h"
#include "launcher/WorkingFolder.h"
#include "platform/MessageBox.h"
#include "platform/zip/NameMatch.h"
#include "show/SlideShow.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <exception>

namespace lumi::launcher {

namespace {

const QString kNoShowAttached = QStringLiteral("There's no slide show attached to this program!");
const QString kUnableToOpen = QStringLiteral("Unable to open the program file for input.");
const QString kExtractionFailed =
    QStringLiteral("The following error occurred while attempting to extract your slide show files:\r");

const QString kSkippedEntries =
    QStringLiteral("These files of the slide show were skipped; the show plays without them:\n");

const QStringList kFirstPassSpecs{QStringLiteral("*.dll"), QStringLiteral("*.ttf"), QStringLiteral("*.mp3"),
                                  QStringLiteral("*.wav")};

// The show file: the first entry whose lower-cased name holds ".bld"; else the last entry; else none.
QString showEntryName(const QStringList& names) {
    // Example: {"Intro.MP3", "Tour.BLD"} gives "tour.bld"; {"a.txt", "b.txt"} gives "b.txt". The
    // result is lower-cased either way.
    for (const QString& name : names)
        if (name.toLower().contains(QStringLiteral(".bld"))) return name.toLower();
    return names.isEmpty() ? QString() : names.last().toLower();
}

} // namespace

int exitStatus(RunOutcome outcome) {
    return outcome == RunOutcome::Played ? 0 : 1;
}

TPlayFreeStandingForm::TPlayFreeStandingForm(LauncherView& view, const QString& programPath,
                                             LaunchSettings settings)
    : m_view(view), m_programPath(programPath), m_settings(std::move(settings)),
      m_thread(std::this_thread::get_id()) {
    if (m_settings.password) ZipMaster1.setPassword(*m_settings.password);
    ZipMaster1.setExtractLimit(m_settings.extractLimit);
    ZipMaster1.setOnProgress(
        [this](int kind, const QString& name, qint64 size) { ZipMaster1Progress(kind, name, size); });
    m_view.setCaption(baseNameOf(programPath));
    m_view.setProgressMax(100);
}

TPlayFreeStandingForm::~TPlayFreeStandingForm() {
    // Clears the folder and mutex handed to the signal clean-up before the members they point at
    // are destroyed, and drops the progress callback that captures this.
    setFolderToCleanOnSignal({}, nullptr);
    ZipMaster1.setOnProgress({});
}

QString TPlayFreeStandingForm::baseNameOf(const QString& programPath) {
    return QFileInfo(programPath).completeBaseName();
}

RunOutcome TPlayFreeStandingForm::RunAttachedShow(LaunchSource source) {
    m_view.setLabel(QStringLiteral("Initializing..."));
    m_view.showWindow();
    m_view.processEvents();
    const RunOutcome outcome = ExtractAndPlay(source);
    // A Fatal outcome leaves the window as it is; other outcomes let waiting events run and then
    // close it.
    if (outcome != RunOutcome::Fatal) {
        m_view.processEvents();
        m_view.closeWindow();
    }
    return outcome;
}

void TPlayFreeStandingForm::ZipMaster1Progress(int ProgrType, const QString& Filename, qint64 FileSize) {
    if (std::this_thread::get_id() != m_thread) return;
    using Handler = void (TPlayFreeStandingForm::*)(const QString&, qint64);
    // Maps each progress kind to its handler; a kind not listed is ignored and causes no event
    // processing.
    static constexpr struct {
        int kind;
        Handler handler;
    } kHandlers[] = {
        {zip::pkTotalSize, &TPlayFreeStandingForm::progressTotal},
        {zip::pkNewEntry, &TPlayFreeStandingForm::progressEntry},
        {zip::pkBytesDone, &TPlayFreeStandingForm::progressBytes},
    };
    for (const auto& h : kHandlers)
        if (h.kind == ProgrType) {
            (this->*h.handler)(Filename, FileSize);
            m_view.processEvents();
            return;
        }
}

void TPlayFreeStandingForm::progressTotal(const QString&, qint64 size) {
    ExtractTotal = size;
    ExtractDone = 0;
    // The range becomes 1..1001 to match progressPosition's permille scale, starting at 1 for
    // nothing done.
    m_view.setProgressMax(1001);
    m_view.setProgressPosition(1);
}

void TPlayFreeStandingForm::progressEntry(const QString& name, qint64) {
    m_view.setLabel(QStringLiteral("Extracting ") + zip::entryBaseName(name));
}

void TPlayFreeStandingForm::progressBytes(const QString&, qint64 size) {
    ExtractDone += size;
    // Example: 250 of 1000 bytes gives 1 + 250 = 251. A zero total would divide by zero in
    // progressPosition, so the bar then stays where it is.
    if (ExtractTotal != 0) m_view.setProgressPosition(progressPosition(ExtractDone, ExtractTotal));
}

void TPlayFreeStandingForm::FatalError(const QString& message) {
    m_failed = true;
    platform::showError(QStringLiteral("Whoops!"), message);
    closeProgramFile();
}

void TPlayFreeStandingForm::closeProgramFile() {
    m_programFile.reset();
}

RunOutcome TPlayFreeStandingForm::ExtractAndPlay(LaunchSource source) {
    if (source == LaunchSource::ShowFile) return playShowFile();

    // Saved before anything else so cleanUp can go back to it.
    m_savedDirectory = QDir::currentPath();
    QString refusal;
    const QString temp = m_settings.tempDirectory.isEmpty() ? GetTempDirectory() : m_settings.tempDirectory;
    // Sweeping before the new folder is made means this run's folder, not yet claimed, cannot be
    // swept away.
    sweepStaleWorkingFolders(temp);
    m_workingFolder = makeWorkingFolder(temp, baseNameOf(m_programPath), &refusal);
    if (m_workingFolder.isEmpty()) {
        FatalError(refusal);
        return RunOutcome::Fatal;
    }
    m_claim.claim(m_workingFolder);
    setFolderToCleanOnSignal(m_workingFolder, &ZipMaster1.mutex());
    m_entryNames.clear();

    m_programFile = std::make_unique<QFile>(m_programPath);
    if (!m_programFile->open(QIODevice::ReadOnly) || QFileInfo(m_programPath).isDir()) {
        m_programFile.reset();
        platform::showError(QStringLiteral("Error"), kUnableToOpen);
        return RunOutcome::OpenFailed;
    }
    try {
        // Under the writers' lock, so that a signal's clean-up waits for the copy.
        auto guard = ZipMaster1.lock();
        if (source == LaunchSource::Archive) {
            // A bare archive is copied whole: its length is the file's size.
            writeArchiveFile(*m_programFile, m_programFile->size(), m_workingFolder);
        } else {
            const PackageLocation where = locatePackage(*m_programFile);
            // Covers both a file with no package and a trailer offset that pointed past the file.
            if (where.offset >= where.end) {
                FatalError(kNoShowAttached);
                return RunOutcome::Fatal;
            }
            writePackageMembers(*m_programFile, where, m_workingFolder);
        }
    } catch (const LauncherError& e) {
        FatalError(e.text());
        return RunOutcome::Fatal;
    }
    return extractArchiveAndPlay();
}

RunOutcome TPlayFreeStandingForm::extractArchiveAndPlay() {
    // The working folder without its trailing '/' serves as both the library folder and the
    // extraction base.
    const QString folder = m_workingFolder.chopped(1);
    ZipMaster1.setDLLDirectory(folder);
    ZipMaster1.setZipFileName(m_workingFolder + QStringLiteral("QMBZARC.ZIP"));
    ZipMaster1.setExtrBaseDir(ZipMaster1.DLLDirectory());
    m_entryNames = ZipMaster1.entryNames();

    // The first pass takes only entries matching the four patterns; finding none is not an error,
    // so zrNothingToDo is reset to zrOk before the show file is extracted on its own.
    ZipMaster1.setFSpecArgs(kFirstPassSpecs);
    ZipMaster1.Extract();
    QString showName;
    if (ZipMaster1.ErrCode() == zip::zrOk || ZipMaster1.ErrCode() == zip::zrNothingToDo) {
        ZipMaster1.setErrCode(zip::zrOk);
        showName = showEntryName(m_entryNames);
        ZipMaster1.setFSpecArgs({showName});
        ZipMaster1.Extract();
    }
    // Whichever pass ran last decides; a failed first pass skips the second and is reported as it
    // stands.
    const int result = ZipMaster1.ErrCode();
    m_view.setLabel({});
    m_view.setProgressPosition(m_view.progressMax());
    m_view.processEvents();

    closeProgramFile();
    m_view.minimise();

    RunOutcome outcome = RunOutcome::ExtractionFailed;
    if (result == zip::zrOk) {
        InstallShowFonts(m_workingFolder);
        reportSkippedEntries();
        outcome = loadAndPlay(m_workingFolder + zip::extractedName(showName), &ZipMaster1);
    } else {
        platform::showError(QStringLiteral("Sorry"), kExtractionFailed + ZipMaster1.Message() +
                                                         QStringLiteral(" error code = ") +
                                                         QString::number(result));
    }
    cleanUp();
    return outcome;
}

void TPlayFreeStandingForm::reportSkippedEntries() {
    const QStringList skipped = ZipMaster1.skippedEntries();
    if (skipped.isEmpty())
        return;
    platform::messages().show(kApplicationTitle, kSkippedEntries + skipped.join(u'\n'),
                              platform::MessageIcon::Warning);
}

RunOutcome TPlayFreeStandingForm::loadAndPlay(const QString& showPath, zip::ZipComponent* zip) {
    show::TSlideList slides;
    show::TSlideShow show(&slides, &ThumbnailImages);
    // A packed show is named as it was packed; its path in the working folder means nothing to the viewer.
    const QString shownName = zip ? QFileInfo(showPath).fileName() : showPath;
    try {
        show.LoadFromFile(showPath);
        // Only a loose show file looks for its media in its own folder.
        if (!zip) resolveMediaBesideShow(show, QFileInfo(showPath).absolutePath());
        // The player needs a slide to start from; an empty or unreadable show ends here.
        if (show.count() == 0) {
            platform::showError(kApplicationTitle,
                                QStringLiteral("%1: the show has no slides").arg(shownName));
            return RunOutcome::NotPlayed;
        }
        // Without a playShow callback the show loads but the run counts as NotPlayed.
        if (!m_settings.player.playShow)
            return RunOutcome::NotPlayed;
        m_settings.player.playShow(show, zip);
    } catch (const std::exception& e) {
        platform::showError(kApplicationTitle,
                            QStringLiteral("%1: %2").arg(shownName, QString::fromLocal8Bit(e.what())));
        return RunOutcome::NotPlayed;
    }
    return RunOutcome::Played;
}

RunOutcome TPlayFreeStandingForm::playShowFile() {
    // No package: nothing to extract and no working folder; the show's fonts are those beside it.
    m_workingFolder.clear();
    const QString folder = QFileInfo(m_programPath).absolutePath() + u'/';
    m_view.setLabel({});
    m_view.minimise();
    InstallShowFonts(folder);
    const RunOutcome outcome = loadAndPlay(m_programPath, nullptr);
    // Fonts are removed whatever the outcome, since loadAndPlay catches its own exceptions.
    RemoveShowFonts(folder);
    m_view.setProgressPosition(0);
    m_view.setLabel(QStringLiteral("Cleaning up..."));
    m_view.restore();
    m_view.processEvents();
    if (m_settings.player.unloadSoundLibrary) m_settings.player.unloadSoundLibrary();
    return outcome;
}

void TPlayFreeStandingForm::cleanUp() {
    ZipMaster1.setZipFileName({});
    RemoveShowFonts(m_workingFolder);
    m_view.setProgressPosition(0);
    m_view.setLabel(QStringLiteral("Cleaning up..."));
    m_view.restore();
    m_view.processEvents();
    if (m_settings.player.unloadSoundLibrary) m_settings.player.unloadSoundLibrary();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    DeleteFolderFiles(m_workingFolder);
    // The signal clean-up is stood down only after the files are gone, and then the claim is
    // released so the owner file can go.
    setFolderToCleanOnSignal({}, nullptr);
    m_claim.release();
    // Go on even when the saved folder is gone: the working folder must still be removed.
    QDir::setCurrent(m_savedDirectory);
    // QDir().rmdir removes only an empty folder, so it relies on the files and the owner file
    // having gone first.
    QDir().rmdir(m_workingFolder);
    m_entryNames.clear();
}

} // namespace lumi::launcher
