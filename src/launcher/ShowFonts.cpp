#include "launcher/ShowFonts.h"

#include "launcher/WorkingFolder.h"
#include "platform/RegularFile.h"

#include <QFontDatabase>
#include <map>

namespace lumi::launcher {

namespace {
// Main thread only: font path -> the application font id.
std::map<QString, int>& registered() {
    static std::map<QString, int> fonts;
    return fonts;
}
} // namespace

void InstallShowFonts(const QString& folder) {
    QStringList fonts;
    FindFiles(folder + QStringLiteral("*.ttf"), fonts);
    for (const QString& path : fonts) {
        // A FIFO under a font's name beside a show would block the reader.
        if (registered().count(path) || !platform::isRegularFile(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) registered()[path] = id;
    }
}

void RemoveShowFonts(const QString& folder) {
    // By what was registered from the folder, not by what it holds now: a font file deleted during
    // the run must still be withdrawn.
    for (auto it = registered().begin(); it != registered().end();) {
        if (it->first.startsWith(folder) && !it->first.mid(folder.size()).contains(u'/')) {
            QFontDatabase::removeApplicationFont(it->second);
            it = registered().erase(it);
        } else {
            ++it;
        }
    }
}

QStringList installedShowFonts() {
    QStringList paths;
    for (const auto& [path, id] : registered())
        paths.append(path);
    return paths;
}

} // namespace lumi::launcher
