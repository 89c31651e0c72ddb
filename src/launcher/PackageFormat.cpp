/*
 * Reads and writes the show package inside a program file. programKind, locatePackage and
 * imageSize all start from trailerOffset, which checks the last 16 bytes for the magic;
 * locatePackage falls back to the 32-bit offset at byte 48 of an "MZ" file. writePackageMembers
 * then walks the package: it reads past the mark, skips the library member by its length and
 * streams the archive member to disk through writeArchiveFile. The pack side builds the same
 * layout with packageHeader and packageTrailer.
 */
#include "launcher/PackageFormat.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumi::launcher {

namespace {

// A short read means the file ended early; it is reported as the stream layer's read error.
QByteArray readExactly(QFile& file, qint64 count) {
    QByteArray bytes = file.read(count);
    if (bytes.size() != count) throw LauncherError(streamReadError());
    return bytes;
}

void seekTo(QFile& file, qint64 position) {
    if (!file.seek(position)) throw LauncherError(streamReadError());
}

// The offset our trailer names, or -1 when the file has no trailer.
qint64 trailerOffset(QFile& file) {
    const qint64 size = file.size();
    if (size < kTrailerSize || !file.seek(size - kTrailerSize)) return -1;
    const QByteArray trailer = file.read(kTrailerSize);
    if (trailer.size() != kTrailerSize || std::memcmp(trailer.constData() + 8, kTrailerMagic, 8) != 0)
        return -1;
    // Example: a trailer holding 5000 in a 1000-byte file yields 1000, which is past the package
    // end of 984, so callers see no package and imageSize counts the whole file.
    const quint64 offset = qFromLittleEndian<quint64>(trailer.constData());
    // An offset past the trailer means no package; keep it inside what qint64 holds.
    return offset > quint64(size - kTrailerSize) ? size : qint64(offset);
}

quint32 readLength(QFile& file, qint64 end) {
    // Both checks keep a member inside the package: four bytes must remain for the length field,
    // and the length may not exceed what remains after it, so a corrupt length cannot read past
    // `end`.
    if (end - file.pos() < 4) throw LauncherError(streamReadError());
    const quint32 length = qFromLittleEndian<quint32>(readExactly(file, 4).constData());
    if (qint64(length) > end - file.pos()) throw LauncherError(streamReadError());
    return length;
}

} // namespace

ProgramKind programKind(QFile& file) {
    if (trailerOffset(file) >= 0) return ProgramKind::OursWithTrailer;
    if (file.seek(0) && file.read(2) == "MZ") return ProgramKind::OriginalPlatform;
    return ProgramKind::Other;
}

PackageLocation locatePackage(QFile& file) {
    const qint64 size = file.size();
    if (const qint64 offset = trailerOffset(file); offset >= 0) return {offset, size - kTrailerSize};
    if (!file.seek(0)) throw LauncherError(streamReadError());
    // With no "MZ" either, offset and end both equal the size, which callers read as no package.
    if (file.read(2) != "MZ") return {size, size};
    seekTo(file, kOriginalOffsetPosition);
    const quint32 offset = qFromLittleEndian<quint32>(readExactly(file, 4).constData());
    return {qint64(offset), size};
}

qint64 imageSize(QFile& file) {
    const qint64 offset = trailerOffset(file);
    return offset >= 0 ? offset : file.size();
}

void writePackageMembers(QFile& file, const PackageLocation& where, const QString& folder) {
    seekTo(file, where.offset);
    if (where.end - where.offset < 8) throw LauncherError(streamReadError());
    // The 8-byte mark is read past, never compared.
    readExactly(file, 8);
    const quint32 libraryLength = readLength(file, where.end);
    seekTo(file, file.pos() + libraryLength);
    writeArchiveFile(file, readLength(file, where.end), folder);
}

void writeArchiveFile(QFile& file, qint64 remaining, const QString& folder) {
    const QString target = folder + QStringLiteral("QMBZARC.ZIP");
    const QByteArray path = QFile::encodeName(target);
    const auto cannotCreate = [&] {
        return LauncherError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(target)));
    };
    ::unlink(path.constData()); // replaced, also when the old one is read-only
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw cannotCreate();
    // Unbuffered writes and a checked close: a full disk must be reported here, not later as an
    // archive that does not open.
    bool written = true;
    constexpr qint64 kChunk = 1 << 20;
    try {
        while (remaining > 0 && written) {
            const QByteArray chunk = readExactly(file, std::min(remaining, kChunk));
            written = platform::writeAll(fd, chunk.constData(), chunk.size());
            remaining -= chunk.size();
        }
    } catch (...) {
        ::close(fd);
        // A read error mid-copy closes the descriptor and rethrows the same LauncherError; the
        // partly written file stays.
        throw;
    }
    if (::close(fd) != 0)
        written = false;
    if (!written)
        throw cannotCreate();
}

QByteArray packageHeader(qint64 archiveSize, const QByteArray& runtime) {
    Q_ASSERT(archiveSize >= 0 && archiveSize <= kMaxArchiveSize);
    QByteArray header(kPackageMark, 8);
    char length[4];
    qToLittleEndian(quint32(runtime.size()), length);
    header.append(length, 4).append(runtime);
    qToLittleEndian(quint32(archiveSize), length);
    header.append(length, 4);
    return header;
}

QByteArray packageTrailer(qint64 imageSize) {
    char offset[8];
    qToLittleEndian(quint64(imageSize), offset);
    return QByteArray(offset, 8) + QByteArray(kTrailerMagic, 8);
}

QByteArray buildPackage(const QByteArray& archive, qint64 imageSize) {
    return packageHeader(archive.size()) + archive + packageTrailer(imageSize);
}

} // namespace lumi::launcher
