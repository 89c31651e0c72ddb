#pragma once
// TDateTime values: days since 30 December 1899, the fraction being the time of day.
#include "show/Types.h"

#include <QDateTime>

namespace lumi::show {

TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int msec);
inline TDateTime encodeDateTime(int y, int mo, int d, int h, int mi, int s, int ms) {
    return encodeDate(y, mo, d) + encodeTime(h, mi, s, ms);
}
TDateTime toTDateTime(const QDateTime& dt);
QDateTime fromTDateTime(TDateTime value);
TDateTime nowLocal();

// The whole days (truncated toward zero) and the time of day (the fraction).
double datePart(TDateTime value);
double timePart(TDateTime value);
// 0 = Sunday ... 6 = Saturday.
int dayOfWeek(TDateTime value);

} // namespace lumi::show
