#pragma once
// Writes a show archive: each file under its stored name, deflated, optionally with traditional zip
// encryption. Used by `lumi pack`.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace lumi::zip {

struct ArchiveMember {
    QString storedName;
    QString sourcePath;
};

// `progress` receives the share written so far, 0.0 to 1.0.
struct ArchiveOptions {
    QByteArray password; // empty: entries are not encrypted
    std::function<void(double)> progress;
};

// Writes the members in order into a new archive at `path`; false with the reason in `error`.
bool writeArchive(const QString& path, const std::vector<ArchiveMember>& members,
                  const ArchiveOptions& options, QString* error);

} // namespace lumi::zip
