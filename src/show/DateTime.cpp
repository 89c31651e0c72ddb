/*
 * Converts between Qt dates and times and TDateTime doubles. Whole days are counted with
 * QDate::daysTo, and the time of day is held as milliseconds divided by 86,400,000.
 */
#include "show/DateTime.h"

#include <cmath>

namespace lumi::show {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime encodeDate(int year, int month, int day) { return double(kEpoch.daysTo(QDate(year, month, day))); }

TDateTime encodeTime(int hour, int minute, int second, int msec) {
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
}

TDateTime toTDateTime(const QDateTime& dt) {
    return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime fromTDateTime(TDateTime value) {
    const double days = datePart(value);
    const qint64 ms = qint64(std::llround(timePart(value) * kMsPerDay));
    // Rounding can reach a full day of 86400000 ms, which is not a valid time, so it is held at
    // the last millisecond of the day.
    return QDateTime(kEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(ms, 86399999))));
}

TDateTime nowLocal() { return toTDateTime(QDateTime::currentDateTime()); }

double datePart(TDateTime value) { return std::trunc(value); }

// For values before the epoch the fraction is taken as positive: -1.25 gives whole days -1 and
// time 0.25.
double timePart(TDateTime value) { return std::fabs(value - std::trunc(value)); }

int dayOfWeek(TDateTime value) {
    const qint64 day = qint64(std::trunc(value));
    // The second modulo keeps days before the epoch non-negative: day -1 gives 5, a Friday.
    return int(((day + 6) % 7 + 7) % 7); // day 0, 30 December 1899, was a Saturday
}

} // namespace lumi::show
