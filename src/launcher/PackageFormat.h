#pragma once
// Where a show package sits in a program file, and how a packaged program is laid out.
//
// A program of the original platform ("MZ" at its start) keeps the package offset, 32 bits, at byte 48.
// Our own executables cannot give up byte 48 (it belongs to the ELF header), so `lumi pack` ends the
// file with a trailer instead:
//
//   [executable][package][offset: 8 bytes, little-endian][magic "LUMISHOW"]
//
// The package itself has the same layout for both:
//
//   [8 bytes read past][L1: u32][L1 bytes: unzip library, empty in ours][L2: u32][L2 bytes: zip archive]
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

class QFile;

namespace lumi::launcher {

inline constexpr char kTrailerMagic[] = "LUMISHOW";
inline constexpr int kTrailerSize = 16;
inline constexpr char kPackageMark[] = "LUMIPACK"; // the 8 bytes a package starts with
inline constexpr qint64 kOriginalOffsetPosition = 48;

// An error whose text is shown to the user as it is.
class LauncherError : public std::runtime_error {
public:
    explicit LauncherError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The stream layer's text for a read past the end.
inline QString streamReadError() {
    return QStringLiteral("Stream read error");
}

struct PackageLocation {
    qint64 offset = 0; // at or past `end`: no package
    qint64 end = 0;    // where the package's bytes stop (the trailer, or the end of the file)
};

enum class ProgramKind { OursWithTrailer, OriginalPlatform, Other };

ProgramKind programKind(QFile& file);

// Reads the package offset: from our trailer, or from byte 48 of an "MZ" file. A file with neither
// yields an offset equal to its size. Throws LauncherError when reading or seeking fails.
PackageLocation locatePackage(QFile& file);

// The bytes of `file` before its package (the executable image), or all of them without one.
qint64 imageSize(QFile& file);

// Writes the package members of `file` into `folder` (with trailing '/') as "QMBZARC.ZIP"; the unzip
// library member is read past. Throws LauncherError("Stream read error") when a length runs past the
// package's end, or LauncherError("Cannot create file ...") when the archive cannot be written.
void writePackageMembers(QFile& file, const PackageLocation& where, const QString& folder);

// Copies `length` bytes from the file's position into `folder` + "QMBZARC.ZIP", replacing that file.
void writeArchiveFile(QFile& from, qint64 length, const QString& folder);

// The largest archive a package holds (its length is 32 bits).
inline constexpr qint64 kMaxArchiveSize = 0xffffffffLL;

// What comes between the executable image and an archive of `archiveSize` bytes. A portable package
// carries its player runtime in the library member, which the player reads past.
QByteArray packageHeader(qint64 archiveSize, const QByteArray& runtime = {});
// What follows the archive: the trailer that points at the package, which starts at `imageSize`.
QByteArray packageTrailer(qint64 imageSize);
// The whole package for an archive held in memory.
QByteArray buildPackage(const QByteArray& archive, qint64 imageSize);

} // namespace lumi::launcher
