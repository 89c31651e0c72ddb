/*
 * Reads and writes media files that carry a 14-byte marker followed by a block of bytes stored in
 * reverse. markMedia builds such a file from plain bytes. restorePicture gives back the plain
 * bytes of a marked or an unmarked file, and soundRange reports where a sound's data starts past
 * the marker. Each reader needs the whole marker field to be read first.
 */
#include "show/ProtectedMedia.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <cstring>

namespace lumi::show {

namespace {
const char kMarker[] = "QMBZ Encrypted";
// The marker has exactly MarkerSize characters plus its terminator, so comparing the
// zero-terminated 14 bytes checks the whole marker.
static_assert(sizeof(kMarker) == MarkerSize + 1);

// Reads exactly 14 bytes into a zeroed 15-byte buffer.
bool readMarkerField(QFile& file, char (&buffer)[MarkerSize + 1]) {
    std::memset(buffer, 0, sizeof(buffer));
    // A file shorter than the marker fails here, even when it is not marked.
    return file.read(buffer, MarkerSize) == MarkerSize;
}
} // namespace

bool isMarked(const char* first14) {
    char text[MarkerSize + 1] = {};
    std::memcpy(text, first14, MarkerSize);
    return std::strcmp(text, kMarker) == 0;
}

bool restorePicture(const QString& path, QByteArray& out) {
    out.clear();
    QFile file;
    if (!platform::openRegularFile(file, path))
        return false;
    char head[MarkerSize + 1];
    if (!readMarkerField(file, head))
        return false;
    if (isMarked(head)) {
        const QByteArray reversed = file.read(ReversedBlockSize);
        // Keep the reversed bytes apart: byte 14 + n of the file is plain byte 39 - n.
        for (int n = ReversedBlockSize - 1; n >= 0; --n) {
            // A marked file that is too short for the whole reversed block is rejected.
            if (n >= reversed.size())
                return false;
            out.append(reversed[n]);
        }
    } else if (!file.seek(0)) {
        return false;
    }
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    out.append(rest);
    return true;
}

std::optional<SoundRange> soundRange(const QString& path) {
    QFile file;
    if (!platform::openRegularFile(file, path))
        return std::nullopt;
    char head[MarkerSize + 1];
    if (!readMarkerField(file, head))
        return std::nullopt;
    if (isMarked(head))
        return SoundRange{MarkerSize, file.size() - MarkerSize};
    return SoundRange{0, 0};
}

QByteArray markMedia(const QByteArray& plain) {
    QByteArray out(kMarker, MarkerSize);
    const int n = int(std::min<qsizetype>(plain.size(), ReversedBlockSize));
    QByteArray head = plain.left(n);
    // Input shorter than the block is padded with zero bytes before it is reversed, so restoring
    // it gives back a full block.
    head.resize(ReversedBlockSize, '\0');
    for (int i = ReversedBlockSize - 1; i >= 0; --i)
        out.append(head[i]);
    out.append(plain.mid(ReversedBlockSize));
    return out;
}

} // namespace lumi::show
