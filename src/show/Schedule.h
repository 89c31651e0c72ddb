/*
 * Declares the per-slide schedule, whose defaults leave the absolute range, the daily window and
 * the weekday set wide open.
 */
#pragma once
#include "show/ShowFormat.h"
#include "show/Types.h"

namespace lumi::show {

class ShowStream;

class TSchedule {
public:
    TSchedule();

    TDateTime StartDateTime; // 1 January 1901 00:00:00.000
    TDateTime EndDateTime;   // 31 December 9999 23:59:59.999
    // The daily window starts at midnight unless the file says otherwise.
    TDateTime DlyStartTime = 0.0;
    TDateTime DlyEndTime;    // 23:59:59.999
    // Weekdays are tested with inSet on dayOfWeek.
    SDayOfWeek DayMask = AllDays;

    // Views of the two date-times: whole days, and the time of day.
    double StartDate() const;
    double StartTime() const;
    double EndDate() const;
    double EndTime() const;
    void setStartDate(double date);
    void setStartTime(double time);
    void setEndDate(double date);
    void setEndTime(double time);

    bool IsActiveNow() const;
    bool IsActiveAt(TDateTime now) const;

    void CopyFrom(const TSchedule& source);
    void ReadFromStream(ShowStream& stream, const ReadContext& ctx);
};

} // namespace lumi::show
