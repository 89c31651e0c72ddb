/*
 * Splits stored paths at the last backslash, colon or slash. It resolves paths whose case differs
 * from the files on disk by searching each missing folder level without regard to case.
 */
#include "show/FilePath.h"

#include <QDir>
#include <QFileInfo>

namespace lumi::show {

int fileNameStart(const QString& full) {
    for (int i = int(full.size()) - 1; i >= 0; --i) {
        const QChar c = full[i];
        // A drive colon counts as a separator, so in C:img.jpg the name starts at index 2.
        if (c == u'\\' || c == u':' || c == u'/')
            return i + 1;
    }
    return 0;
}

QString replacePathPart(const QString& full, const QString& path) { return path + storedNamePart(full); }

QString replaceNamePart(const QString& full, const QString& name) { return storedPathPart(full) + name; }

QString findFileIgnoringCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    QDir dir = info.dir();
    if (!dir.exists()) {
        // The folder itself may differ in case: resolve it one level up.
        const QString parent = findFileIgnoringCase(info.path());
        if (parent == info.path() || !QFileInfo(parent).isDir())
            return path;
        dir = QDir(parent);
    }
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // When several names differ only in case, the first matching entry in the listing wins.
    for (const QString& entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return path;
}

} // namespace lumi::show
