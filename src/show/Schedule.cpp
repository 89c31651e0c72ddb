/*
 * TSchedule is the play window kept with each slide: an absolute date-time range, a daily
 * time-of-day window and a set of allowed weekdays, and IsActiveAt demands all three. The date and
 * time halves of the two date-times are read through datePart and timePart, and each setter
 * rebuilds one half while keeping the other. ReadFromStream and CopyFrom handle the same five
 * fields, and the read order has to match the record layout in the show file.
 */
#include "show/Schedule.h"

#include "show/DateTime.h"
#include "show/ShowStream.h"

namespace lumi::show {

namespace {
// Combines the whole-day part of the second argument with the time-of-day part of the first, so a
// setter can replace one half without losing the other.
double withDate(TDateTime value, double date) { return datePart(date) + timePart(value); }
double withTime(TDateTime value, double time) { return datePart(value) + timePart(time); }
} // namespace

// These defaults give a very wide absolute range and a daily window from midnight to the last
// millisecond of the day.
TSchedule::TSchedule()
    : StartDateTime(encodeDateTime(1901, 1, 1, 0, 0, 0, 0)), EndDateTime(encodeDateTime(9999, 12, 31, 23, 59, 59, 999)),
      DlyEndTime(encodeTime(23, 59, 59, 999)) {}

double TSchedule::StartDate() const { return datePart(StartDateTime); }
double TSchedule::StartTime() const { return timePart(StartDateTime); }
double TSchedule::EndDate() const { return datePart(EndDateTime); }
double TSchedule::EndTime() const { return timePart(EndDateTime); }
void TSchedule::setStartDate(double date) { StartDateTime = withDate(StartDateTime, date); }
void TSchedule::setStartTime(double time) { StartDateTime = withTime(StartDateTime, time); }
void TSchedule::setEndDate(double date) { EndDateTime = withDate(EndDateTime, date); }
void TSchedule::setEndTime(double time) { EndDateTime = withTime(EndDateTime, time); }

bool TSchedule::IsActiveNow() const { return IsActiveAt(nowLocal()); }

// The checks run cheapest first: the weekday must be in DayMask, and the absolute range is
// inclusive at both ends.
bool TSchedule::IsActiveAt(TDateTime now) const {
    if (!inSet(DayMask, dayOfWeek(now)))
        return false;
    if (now < StartDateTime || now > EndDateTime)
        return false;
    const double t = timePart(now);
    const double a = timePart(DlyStartTime);
    const double b = timePart(DlyEndTime);
    // If the start time is not after the end time, the window lies within one day. Otherwise it
    // crosses midnight: with a = 22:00 and b = 02:00, 23:00 passes on t >= a, 01:00 passes on t <=
    // b, and 12:00 fails both.
    if (a <= b)
        return a <= t && t <= b;
    return t >= a || t <= b; // a window across midnight
}

void TSchedule::CopyFrom(const TSchedule& s) {
    StartDateTime = s.StartDateTime;
    EndDateTime = s.EndDateTime;
    DlyStartTime = s.DlyStartTime;
    DlyEndTime = s.DlyEndTime;
    DayMask = s.DayMask;
}

// The context is not used here; the five fields are read in file order.
void TSchedule::ReadFromStream(ShowStream& stream, const ReadContext&) {
    stream.read(StartDateTime);
    stream.read(EndDateTime);
    stream.read(DlyStartTime);
    stream.read(DlyEndTime);
    stream.read(DayMask);
}

} // namespace lumi::show
