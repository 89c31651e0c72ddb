#pragma once
// Splitting stored paths. Shows store Windows paths (C:\Shows\img.jpg); here '/' separates too.
#include <QString>

namespace lumi::show {

// Index just past the last '\\', ':' or '/'; 0 when there is none.
int fileNameStart(const QString& full);
// The directory part up to and including the last separator, and the name after it, as stored.
inline QString storedPathPart(const QString& full) { return full.left(fileNameStart(full)); }
inline QString storedNamePart(const QString& full) { return full.mid(fileNameStart(full)); }

// The full name with its directory part (or its name part) replaced; the other part keeps its case.
QString replacePathPart(const QString& full, const QString& path);
QString replaceNamePart(const QString& full, const QString& name);

// The file at `path` when it exists; otherwise a file in the same folder whose name matches without
// regard to case (names are case-sensitive here, the stored names were not); otherwise `path`.
QString findFileIgnoringCase(const QString& path);

// A model object named by a full path, with the published accessors that split it.
// Reading a part gives it lower-cased; writing replaces that part and keeps the other as stored.
class TNamedFile {
public:
    QString FileName;

    QString FilePathPart() const { return storedPathPart(FileName).toLower(); }
    QString FileNamePart() const { return storedNamePart(FileName).toLower(); }
    void setFilePathPart(const QString& path) { FileName = replacePathPart(FileName, path); }
    void setFileNamePart(const QString& name) { FileName = replaceNamePart(FileName, name); }
};

} // namespace lumi::show
