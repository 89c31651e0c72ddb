#pragma once
// Which archive entries an extraction takes, and under what name they are written.
#include <QString>
#include <QStringList>

namespace lumi::zip {

// `*` stands for any run of characters, `?` for one; letters match without regard to case.
bool wildcardMatch(const QString& pattern, const QString& name);

// True when `storedName` (its whole stored path or its name after the last folder) matches one of
// the patterns or plain names in `patterns`.
bool matchesAnyPattern(const QStringList& patterns, const QString& storedName);

// The name after the last '/' or '\\' of a stored entry name.
QString entryBaseName(const QString& storedName);

// The name an entry is written under and opened by: its base name in lower case. Every reader of the
// extraction folder goes through this one rule.
QString extractedName(const QString& storedName);

// Why an entry's base name cannot be written into the extraction folder; empty when it can.
QString unsafeNameReason(const QString& baseName);

} // namespace lumi::zip
