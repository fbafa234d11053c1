#pragma once
// The spelling of single values in the save format, shared by the record writer and reader:
// strings, floats and dates. Records must read back exactly as the game has always written them,
// so these rules are fixed:
// - a float is the shortest text that reads back as the same 32-bit value, with ".0" appended when
//   it has neither "." nor "E" (2 -> "2.0"); plain notation while the decimal point stays within
//   9 digits of the first digit (and from 0.0001 up), otherwise "1E+09" / "1.5E-05" style;
//   NaN and the infinities, which JSON has no number for, are written as the strings "NaN",
//   "Infinity", "-Infinity" and refused by the reader;
// - a date is "MM/dd/yyyy HH:mm:ss" in UTC, no zone written;
// - strings escape only what JSON requires (quote, backslash, control characters); other text,
//   Chinese names included, is written as UTF-8. Bytes that are not UTF-8 become U+FFFD so the
//   record stays readable.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/clock.h"

namespace engine {

void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonFloat(std::string& out, float value);
// The float text alone, as it appears in a record ("2.0", "0.1", "1E+09").
std::string FormatJsonFloat(float value);

// Dates outside years 1 to 9999 are written as the nearest representable moment.
std::string FormatJsonDate(UtcTime time);
// Accepts exactly the written form, with a real calendar date; anything else is nothing.
std::optional<UtcTime> ParseJsonDate(std::string_view text);

// The smallest date a record can hold: 1 January of year 1, 00:00:00.
inline constexpr UtcTime kMinJsonDate{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};
inline constexpr UtcTime kMaxJsonDate{std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} +
                                      std::chrono::seconds{86399}};

}  // namespace engine
