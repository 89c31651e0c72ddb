#include "app/RuntimeWalk.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace lumi::app {

namespace {

// The C library family: always the system's, it has to match its dynamic loader.
bool isCLibrary(const QString& soname) {
    static const QRegularExpression family(QStringLiteral(
        "^(ld-linux.*|libc|libm|libmvec|libpthread|libdl|librt|libresolv|libutil|libanl|libnsl|"
        "libBrokenLocale|libthread_db|libnss_.*)\\.so(\\..*)?$"));
    return family.match(soname).hasMatch();
}

// GPU libraries: the system's are used where present, since they go with its drivers; ours only stand in.
bool isGpuLibrary(const QString& soname) {
    static const QRegularExpression gpu(QStringLiteral(
        "^(libGL|libEGL|libGLX|libGLES.*|libOpenGL|libGLdispatch|libdrm|libgbm)\\.so(\\..*)?$"));
    return gpu.match(soname).hasMatch();
}

// The platform plugins the player may need: X11, Wayland and the offscreen one, with their helpers (the
// Wayland client's shells, decorations and buffer integrations; not the compositor's plugins).
QStringList pluginFiles() {
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QStringList files;
    for (const QString& pattern :
         {QStringLiteral("platforms/libqxcb.so"), QStringLiteral("platforms/libqoffscreen.so"),
          QStringLiteral("platforms/libqwayland*.so")}) {
        const QFileInfo info(plugins.filePath(pattern));
        for (const QString& name : QDir(info.path()).entryList({info.fileName()}, QDir::Files))
            files.append(QStringLiteral("platforms/") + name);
    }
    for (const QString& folder :
         plugins.entryList({QStringLiteral("xcbglintegrations"), QStringLiteral("wayland-*-client"),
                            QStringLiteral("wayland-shell-integration")},
                           QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name :
             QDir(plugins.filePath(folder)).entryList({QStringLiteral("*.so")}, QDir::Files))
            files.append(folder + u'/' + name);
    return files;
}

// The libraries `binary` loads, by soname, with where they are on this machine.
bool libraries(const QString& binary, QList<QPair<QString, QString>>& found, QString* error) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {binary});
    if (!ldd.waitForFinished(60000) || ldd.exitCode() != 0) {
        *error = QStringLiteral("cannot list the libraries of %1 (ldd)").arg(binary);
        return false;
    }
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+) => (.+?)(?: \\(0x[0-9a-f]+\\))?$"));
    for (const QString& text : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        if (m.captured(2) == u"not found") {
            *error = QStringLiteral("%1 needs %2, which is not installed").arg(binary, m.captured(1));
            return false;
        }
        found.append({m.captured(1), m.captured(2)});
    }
    return true;
}

} // namespace

bool walkRuntime(const QString& player, std::vector<RuntimeSource>& files, QString* error) {
    files.push_back({player, QStringLiteral("bin/lumi"), true, {}});
    QStringList binaries{player};
    const QString pluginRoot = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& plugin : pluginFiles()) {
        files.push_back({pluginRoot + u'/' + plugin, QStringLiteral("plugins/") + plugin, false, {}});
        binaries.append(pluginRoot + u'/' + plugin);
    }
    QSet<QString> taken;
    // Libraries built smaller for the runtime than the system's (the ICU data), beside the program.
    const QDir smaller(QFileInfo(player).absoluteDir().filePath(QStringLiteral("runtime")));
    for (const QString& binary : binaries) {
        QList<QPair<QString, QString>> found;
        if (!libraries(binary, found, error))
            return false;
        for (const auto& [soname, where] : found) {
            if (isCLibrary(soname) || taken.contains(soname))
                continue;
            taken.insert(soname);
            const QString folder = isGpuLibrary(soname) ? QStringLiteral("lib/gpu/") : QStringLiteral("lib/");
            files.push_back(
                {smaller.exists(soname) ? smaller.filePath(soname) : QFileInfo(where).canonicalFilePath(),
                 folder + soname,
                 false,
                 {}});
        }
    }
    const QDir fonts(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        files.push_back({fonts.filePath(name), QStringLiteral("fonts/") + name, false, {}});
    // The bundled fonts beside the system's, where it has any; the folder is named relative to this file.
    files.push_back({{},
                     QStringLiteral("fonts/fonts.conf"),
                     false,
                     "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                     "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                     "  <dir prefix=\"relative\">.</dir>\n</fontconfig>\n"});
    // Qt looks for its plugins beside the program first, not where this machine keeps them.
    files.push_back({{}, QStringLiteral("bin/qt.conf"), false, "[Paths]\nPrefix=..\nPlugins=plugins\n"});
    return true;
}

} // namespace lumi::app
