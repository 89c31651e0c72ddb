/*
 * Expands a format of letter specifiers into date and time text for a given locale. FormatDateTime
 * scans left to right. Quoted runs are copied without their quotes. Other non-letters are copied,
 * except that '/' and ':' become the locale's separators. Letters are grouped into
 * case-insensitive runs and dispatched by letter and run length. Across the scan, lastToken keeps
 * the previous letter so that an m after an h means minutes, and amPmFollows looks ahead so that
 * hours switch to the 12-hour clock when an am/pm specifier comes later.
 */
#include "render/DateTimeFormat.h"

namespace lumi::render {

namespace {

// Any Unicode letter counts; letters with no meaning fall to the default case and are copied as
// written.
bool isFormatLetter(QChar c) { return c.isLetter(); }

// Returns the first character after a specifier letter that is not a letter of `letters`, not a
// space and not a quote. With "dMy", "dd.MM.yyyy" gives '.' and "yyyy-MM-dd" gives '-'; a format
// with no such character gives the fallback.
QChar firstSeparator(const QString& format, const QString& letters, QChar fallback) {
    bool seenLetter = false;
    for (QChar c : format) {
        if (letters.contains(c)) {
            seenLetter = true;
        } else if (seenLetter && !c.isSpace() && c != u'\'') {
            return c;
        }
    }
    return fallback;
}

// The locale's long time format without its time-zone part.
QString longTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Every 't' is removed, then the leftover spaces are trimmed: "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(u't');
    return format.trimmed();
}

QString shortDate(const QDate& d, const QLocale& locale) { return locale.toString(d, QLocale::ShortFormat); }
QString longDate(const QDate& d, const QLocale& locale) { return locale.toString(d, QLocale::LongFormat); }
QString shortTime(const QTime& t, const QLocale& locale) { return locale.toString(t, QLocale::ShortFormat); }
QString longTime(const QTime& t, const QLocale& locale) { return locale.toString(t, longTimeFormat(locale)); }

// Pads with zeros to at least `digits` and never cuts: number(7, 2) is "07", number(2024, 2) is
// "2024".
QString number(int value, int digits) { return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')); }

bool startsWithNoCase(const QString& text, qsizetype at, QLatin1StringView what) {
    // Near the end, mid gives fewer characters than `what`, so the comparison fails instead of
    // reading past the text.
    return QStringView(text).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Whether an am/pm specifier follows `from` outside quoted text: then hours use the 12-hour clock.
bool amPmFollows(const QString& format, qsizetype from) {
    // Text inside ' or " is skipped until the same quote closes it; an unclosed quote hides the
    // rest of the format.
    QChar quote;
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (startsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
                 startsWithNoCase(format, i, QLatin1StringView("a/p")) ||
                 startsWithNoCase(format, i, QLatin1StringView("ampm")))
            return true;
    }
    return false;
}

} // namespace

QChar dateSeparator(const QLocale& locale) {
    // Taken from the short date format, so a locale written "d/M/yy" gives '/'.
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"), u'/');
}

QChar timeSeparator(const QLocale& locale) {
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hHm"), u':');
}

QString FormatDateTime(const QString& format, const QDateTime& when, const QLocale& locale) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    QChar lastToken;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            // An unclosed quote copies everything after it and ends the scan: "'at hh" gives "at
            // hh" literally.
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!isFormatLetter(c)) {
            // Separators are looked up from the locale on each occurrence.
            out += c == u'/' ? dateSeparator(locale) : c == u':' ? timeSeparator(locale) : c;
            ++i;
            continue;
        }
        QChar token = c.toUpper();
        // A is handled before the runs are counted, because am/pm and a/p contain other letters.
        // At 14:00, "AM/PM" gives "PM" and "a/p" gives "p", each in the case it is written.
        if (token == u'A') {
            // am/pm and a/p keep the case they are written in; ampm takes the locale's texts.
            const bool pm = time.hour() >= 12;
            if (startsWithNoCase(format, i, QLatin1StringView("am/pm"))) {
                out += format.mid(pm ? i + 3 : i, 2);
                i += 5;
            } else if (startsWithNoCase(format, i, QLatin1StringView("a/p"))) {
                out += format[pm ? i + 2 : i];
                i += 3;
            } else if (startsWithNoCase(format, i, QLatin1StringView("ampm"))) {
                out += pm ? locale.pmText() : locale.amText();
                i += 4;
            } else if (startsWithNoCase(format, i, QLatin1StringView("aaaa"))) {
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
                i += 4;
            } else if (startsWithNoCase(format, i, QLatin1StringView("aaa"))) {
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
                i += 3;
            } else {
                // A lone 'a' that starts none of the specifiers is copied as written.
                out += c;
                ++i;
            }
            // Setting lastToken to 'A' makes an m that follows am/pm a month, not minutes.
            lastToken = token;
            continue;
        }
        qsizetype count = 1;
        // The run is counted case-insensitively: "Mm" is a run of 2.
        while (i + count < format.size() && format[i + count].toUpper() == token)
            ++count;
        // lastToken changes only at letters, so in "hh:mm" the colon does not reset it and "mm"
        // becomes minutes. A run that follows any other letter stays a month.
        if (token == u'M' && lastToken == u'H')
            token = u'N';
        switch (token.unicode()) {
        case 'C':
            out += shortDate(date, locale);
            // The time is added unless it is exactly midnight, milliseconds included.
            if (time != QTime(0, 0))
                out += u' ' + longTime(time, locale);
            break;
        case 'D':
            // d and dd give the day number; ddd gives the short day name; dddd the long one; ddddd
            // the short date; six or more give the long date.
            if (count <= 2)
                out += number(date.day(), int(count));
            else if (count == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (count == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (count == 5)
                out += shortDate(date, locale);
            else
                out += longDate(date, locale);
            break;
        case 'M':
            // m and mm give the month number; mmm gives the short month name; four or more give
            // the long name.
            if (count <= 2)
                out += number(date.month(), int(count));
            else
                out += locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'Y':
            // For the year 2024, "yy" gives "24" and "yyyy" gives "2024"; "yyy" also gives four
            // digits.
            out += count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            break;
        case 'E':
            // Locales without eras count years from the common era.
            out += count <= 1 ? QString::number(date.year()) : number(date.year() % 100, 2);
            break;
        case 'G':
            break; // no era name outside era locales
        case 'H': {
            int hour = time.hour();
            if (amPmFollows(format, i + count)) {
                // On the 12-hour clock, 0 becomes 12 and 13 becomes 1: 00:30 with "h am/pm" gives
                // "12 am".
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += number(hour, count >= 2 ? 2 : 1);
            break;
        }
        case 'N':
            out += number(time.minute(), count >= 2 ? 2 : 1);
            break;
        case 'S':
            out += number(time.second(), count >= 2 ? 2 : 1);
            break;
        case 'Z':
            // The run length only pads, to at most 3 digits: 5 ms with "zzz" gives "005", and 123
            // ms with "z" stays "123".
            out += number(time.msec(), int(std::min<qsizetype>(count, 3)));
            break;
        case 'T':
            // Any run longer than one gives the long time without its zone part.
            out += count == 1 ? shortTime(time, locale) : longTime(time, locale);
            break;
        default:
            // Unknown letters are copied with their run as written, in their original case.
            out += format.mid(i, count);
            break;
        }
        // The converted token is stored, so after "nn" a following m is read as a month again.
        lastToken = token;
        i += count;
    }
    return out;
}

} // namespace lumi::render
