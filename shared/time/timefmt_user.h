#pragma once
// The date and duration helpers with the installation's week rules and the signed-in user's
// time format filled in: the week settings come from QZ_Settings, the time format from
// currentUser.
#include "request/pageout.h"

#include <cstdint>
#include <string>

class ReadBatch;

// The week rules as stored: FirstWeekDay (0 Sunday .. 6 Saturday) and MinimalDaysInWeek1
// (1 .. 7), each read as an integer (an empty or missing setting is 0).
struct WeekSettings {
    int firstWeekDay = 0;
    int minimalDays = 0;
};

// Reads both settings (one statement; a loop over many days reads them once).
WeekSettings getWeekSettings();
// The same read added to a batch: `week` is filled when the batch runs.
void addWeekSettings(ReadBatch& batch, WeekSettings& week);

int weekNumber(std::int64_t localSeconds, const WeekSettings& week);
std::int64_t firstWeekStart(std::int64_t januaryFirst, const WeekSettings& week);
std::int64_t weekStartSeconds(int year, int weekNo, const WeekSettings& week);

// The same, reading the settings on each call.
int weekNumber(std::int64_t localSeconds);
std::int64_t weekStartSeconds(int year, int weekNo);

// A duration in the signed-in user's time format: decimal hours when TimeFormat is 0,
// hours and minutes otherwise.
std::string formatUserMinutes(int minutes);
void printUserMinutes(int minutes, PageOutput& out = stdoutPage());
