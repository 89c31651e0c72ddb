/*
 * Helpers for the program entry that decide what a path holds and run the launcher window around
 * TPlayFreeStandingForm. detectSource tries the package checks first and only then the file's
 * first four bytes. runLauncher installs the termination clean-up before the window and form
 * exist, and turns the form's outcome into an exit status.
 */
#include "launcher/Launch.h"

#include "launcher/PackageFormat.h"
#include "launcher/TerminationCleanup.h"
#include "launcher/WindowView.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace lumi::launcher {

void WindowView::processEvents() {
    QCoreApplication::processEvents();
}

QString ownExecutablePath() {
    // The link target of /proc/self/exe names the running binary; when it cannot be read it comes
    // back empty, and Qt's own path is used instead.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return self.isEmpty() ? QCoreApplication::applicationFilePath() : self;
}

bool hasAttachedPackage(const QString& programPath) {
    QFile file(programPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return programKind(file) != ProgramKind::Other;
}

LaunchSource detectSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LaunchSource::Program; // reported as a program file that cannot be opened
    if (programKind(file) != ProgramKind::Other) return LaunchSource::Program;
    // programKind moved the position, so rewind before reading the first four bytes.
    file.seek(0);
    const QByteArray magic = file.read(4);
    // Either of two zip signatures marks a bare archive.
    if (magic == QByteArray("PK\x03\x04", 4) || magic == QByteArray("PK\x05\x06", 4))
        return LaunchSource::Archive;
    if (magic == QByteArray("\x7f"
                            "ELF",
                            4))
        return LaunchSource::Program; // an executable without a show
    // Anything else, including a file shorter than four bytes, is taken as a show file.
    return LaunchSource::ShowFile;
}

int runLauncher(const QString& path, LaunchSource source, LaunchSettings settings) {
    installTerminationCleanup();
    QCoreApplication::setApplicationName(kApplicationTitle);
    QApplication::setWindowIcon(platform::qmbzIcon());
    // A screen-saver name only hides the task-bar entry; the run is the same.
    const bool screenSaver = QFileInfo(path).suffix().toLower() == u"scr";
    WindowView view(screenSaver);
    TPlayFreeStandingForm form(view, path, std::move(settings));
    return exitStatus(form.RunAttachedShow(source));
}

int reportNoShowAttached() {
    platform::showError(QStringLiteral("Whoops!"),
                        QStringLiteral("There's no slide show attached to this program!"));
    return 1;
}

} // namespace lumi::launcher
