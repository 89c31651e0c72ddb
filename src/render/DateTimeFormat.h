#pragma once
// Formatting a date and time by a format of letter specifiers (d, mm, yyyy, hh, nn, am/pm, ...), with
// names, separators and formats from a locale.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace lumi::render {

QString FormatDateTime(const QString& format, const QDateTime& when, const QLocale& locale);

// The locale's date and time separators ('/' and ':' when it shows none).
QChar dateSeparator(const QLocale& locale);
QChar timeSeparator(const QLocale& locale);

} // namespace lumi::render
