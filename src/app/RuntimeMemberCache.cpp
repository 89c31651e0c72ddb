/*
 * Keeps one compressed runtime member per compression way in a private folder under the user's
 * generic cache location, and hands it back only while it still checks. Both entry points first
 * ask `cacheFolder` for that folder; when the location is unknown or either folder cannot be made
 * private, reading gives nothing and keeping does nothing. An entry's name joins the way with the
 * first 32 hex digits of the SHA-256 of the index block. A read entry must start with the magic,
 * carry the same index block right after its 40-byte head, and hold a digest matching everything
 * after that head. Writing goes through `QSaveFile`, and only then are the other entries of that
 * way removed.
 */
#include "app/RuntimeMemberCache.h"

#include "portable/PrivateFolder.h"
#include "portable/RuntimeMember.h"
#include "portable/Sha256.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>

namespace lumi::app {

namespace {

// The cache folder, private to this user; empty when it cannot be had.
QString cacheFolder() {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (home.isEmpty())
        return {};
    // The cache location is made first, so that the `lumi` folder can be created inside it.
    QDir().mkpath(home);
    const QString lumi = home + QStringLiteral("/lumi");
    const QString packed = lumi + QStringLiteral("/packed");
    for (const QString& folder : {lumi, packed})
        if (portable::makePrivateFolder(QFile::encodeName(folder).toStdString()) !=
            portable::FolderState::Private)
            return {};
    return packed;
}

QString entryName(const QString& how, const QByteArray& indexBlock) {
    portable::Sha256 hash;
    hash.add(indexBlock.constData(), size_t(indexBlock.size()));
    // Only 32 of the 64 hex digits, i.e. 128 of the 256 bits, go into the name.
    return QStringLiteral("runtime-%1-%2")
        .arg(how, QString::fromStdString(portable::toHex(hash.finish())).left(32));
}

// True when `member` is whole (its checksum matches) and holds exactly `indexBlock` as its file list.
bool checks(const QByteArray& member, const QByteArray& indexBlock) {
    // 8 bytes of magic plus the 32-byte digest; everything from this offset on is covered by the
    // digest.
    constexpr qsizetype kHashed = 8 + 32;
    if (member.size() < qsizetype(portable::kRuntimeHeaderSize) + indexBlock.size() ||
        std::memcmp(member.constData(), portable::kRuntimeMagic, 8) != 0 ||
        member.mid(kHashed, indexBlock.size()) != indexBlock)
        return false;
    portable::Sha256 hash;
    hash.add(member.constData() + kHashed, size_t(member.size() - kHashed));
    const auto digest = hash.finish();
    // The digest of the rest must equal the 32 bytes stored right after the magic.
    return std::memcmp(digest.data(), member.constData() + 8, 32) == 0;
}

} // namespace

QByteArray cachedRuntimeMember(const QString& how, const QByteArray& indexBlock) {
    const QString folder = cacheFolder();
    if (folder.isEmpty())
        return {};
    QFile file(folder + u'/' + entryName(how, indexBlock));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray member = file.readAll();
    // An entry that fails the check gives an empty array, the same as no entry at all.
    return checks(member, indexBlock) ? member : QByteArray();
}

void keepRuntimeMember(const QString& how, const QByteArray& indexBlock, const QByteArray& member) {
    const QString folder = cacheFolder();
    if (folder.isEmpty())
        return;
    const QString name = entryName(how, indexBlock);
    QSaveFile file(folder + u'/' + name);
    // A failed open, a short write or a failed commit returns before anything is removed, so
    // earlier entries stay.
    if (!file.open(QIODevice::WriteOnly) || file.write(member) != member.size() || !file.commit())
        return;
    // One entry each way: an older runtime is not packed again once the player or a library changed.
    const QDir dir(folder);
    // The pattern matches every entry of this way (e.g. "runtime-small-*"); all but the one just
    // written are removed.
    for (const QString& old : dir.entryList({QStringLiteral("runtime-%1-*").arg(how)}, QDir::Files))
        if (old != name)
            QFile::remove(dir.filePath(old));
}

} // namespace lumi::app
