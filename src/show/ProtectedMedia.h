#pragma once
// Marked media files: "QMBZ Encrypted", then the first 40 plain bytes reversed, then the rest.
#include <QByteArray>
#include <QString>
#include <optional>

namespace lumi::show {

constexpr int MarkerSize = 14;
constexpr int ReversedBlockSize = 40;

// The first 14 bytes, read as a zero-terminated text, equal the marker.
bool isMarked(const char* first14);

// The plain picture bytes of a marked or ordinary file. False on any open or read error, with `out`
// holding what was restored so far.
bool restorePicture(const QString& path, QByteArray& out);

// Where the sound library opens a file: a marked file behind its marker, an ordinary one whole
// (length 0). No value for a missing file or one shorter than the marker.
struct SoundRange {
    qint64 offset = 0;
    qint64 length = 0;
};
std::optional<SoundRange> soundRange(const QString& path);

// Writes the marked form of plain bytes (the authoring side; used by tests and `lumi pack`).
QByteArray markMedia(const QByteArray& plain);

} // namespace lumi::show
