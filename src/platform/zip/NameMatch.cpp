#include "platform/zip/NameMatch.h"

#include <QFile>
#include <climits>

namespace lumi::zip {

bool wildcardMatch(const QString& pattern, const QString& name) {
    // Greedy matching with one backtrack point: linear enough for file names and patterns.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QString entryBaseName(const QString& storedName) {
    const qsizetype cut = std::max(storedName.lastIndexOf(u'/'), storedName.lastIndexOf(u'\\'));
    return storedName.mid(cut + 1);
}

bool matchesAnyPattern(const QStringList& patterns, const QString& storedName) {
    const QString base = entryBaseName(storedName);
    for (const QString& pattern : patterns) {
        if (pattern.isEmpty()) continue;
        if (wildcardMatch(pattern, storedName) || wildcardMatch(pattern, base)) return true;
    }
    return false;
}

QString extractedName(const QString& storedName) { return entryBaseName(storedName).toLower(); }

// Entries are first written beside their name with a ".part" and 8 hex digits added.
constexpr qsizetype kMaxNameBytes = NAME_MAX - 13;

QString unsafeNameReason(const QString& baseName) {
    if (baseName.isEmpty()) return QStringLiteral("empty name");
    if (baseName == u"." || baseName == u"..") return QStringLiteral("not a file name");
    // The clean-up leaves names starting with "." (the folder's owner file is one): such an entry
    // would stay behind, keep the folder from being removed, or replace the owner file.
    if (baseName.startsWith(u'.'))
        return QStringLiteral("a hidden name, which the clean-up keeps");
    if (baseName.contains(QChar(0))) return QStringLiteral("name holds a NUL character");
    if (QFile::encodeName(baseName.toLower()).size() > kMaxNameBytes)
        return QStringLiteral("name too long");
    return {};
}

} // namespace lumi::zip
