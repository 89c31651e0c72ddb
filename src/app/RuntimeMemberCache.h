#pragma once
// Compressed runtimes of earlier packs, in the user's cache, so packing again with the same player and
// libraries skips the compression. An entry is named by the member's file list, which holds every file's
// hash, and is used only when its own checksum and file list still match.
#include <QByteArray>
#include <QString>

namespace lumi::app {

// The cached member for `indexBlock` (the member's length-prefixed file list) compressed the `how` way;
// empty when there is none or it does not check.
QByteArray cachedRuntimeMember(const QString& how, const QByteArray& indexBlock);
// Keeps `member` for later packs, in place of older entries compressed the same way.
void keepRuntimeMember(const QString& how, const QByteArray& indexBlock, const QByteArray& member);

} // namespace lumi::app
