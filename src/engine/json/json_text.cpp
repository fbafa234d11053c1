#include "engine/json/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/render/text/utf8.h"

namespace engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
  }
}

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void AppendTwoDigits(std::string& out, unsigned value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// Reads `count` decimal digits at `at`; nothing when any of them is not a digit.
std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Member names and most texts are plain ASCII: copy the runs between escapes in one go.
  const size_t start = out.size();
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      out.resize(start);
      run = text.size();
      // The decoder turns every malformed byte into U+FFFD, which is what keeps the record valid.
      for (char32_t cp : DecodeUtf8(text)) {
        if (cp < 0x80 && NeedsEscape(static_cast<unsigned char>(cp))) AppendEscaped(out, static_cast<unsigned char>(cp));
        else AppendUtf8(out, cp);
      }
      break;
    }
    if (NeedsEscape(c)) {
      out.append(text, run, i - run);
      AppendEscaped(out, c);
      run = i + 1;
    }
  }
  if (run < text.size()) out.append(text, run, text.size() - run);
  out += '"';
}

void AppendJsonFloat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  // The shortest digits that read back as this float, and the power of ten of the first one.
  char buffer[32];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<size_t>(written.ptr - buffer));
  const size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  int exponent = 0;
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                  exponent);

  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  const int count = static_cast<int>(digits.size());
  // Position of the decimal point counted from the first digit, as the game's runtime counts it.
  const int point = exponent + 1;

  if (point > std::max(count, 9) || point < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return;
  }
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<size_t>(point - count), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<size_t>(point));
    out += '.';
    out.append(digits, static_cast<size_t>(point));
  }
}

std::string FormatJsonFloat(float value) {
  std::string out;
  AppendJsonFloat(out, value);
  return out;
}

std::string FormatJsonDate(UtcTime time) {
  using namespace std::chrono;
  time = std::clamp(time, kMinJsonDate, kMaxJsonDate);
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss<seconds> clock(time - day);
  std::string out;
  out.reserve(19);
  AppendTwoDigits(out, static_cast<unsigned>(date.month()));
  out += '/';
  AppendTwoDigits(out, static_cast<unsigned>(date.day()));
  out += '/';
  const int y = static_cast<int>(date.year());
  AppendTwoDigits(out, static_cast<unsigned>(y / 100));
  AppendTwoDigits(out, static_cast<unsigned>(y % 100));
  out += ' ';
  AppendTwoDigits(out, static_cast<unsigned>(clock.hours().count()));
  out += ':';
  AppendTwoDigits(out, static_cast<unsigned>(clock.minutes().count()));
  out += ':';
  AppendTwoDigits(out, static_cast<unsigned>(clock.seconds().count()));
  return out;
}

std::optional<UtcTime> ParseJsonDate(std::string_view text) {
  using namespace std::chrono;
  // MM/dd/yyyy HH:mm:ss
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const auto mm = Digits(text, 0, 2), dd = Digits(text, 3, 2), yyyy = Digits(text, 6, 4);
  const auto hh = Digits(text, 11, 2), mi = Digits(text, 14, 2), ss = Digits(text, 17, 2);
  if (!mm || !dd || !yyyy || !hh || !mi || !ss) return std::nullopt;
  const year_month_day date{year{*yyyy}, month{static_cast<unsigned>(*mm)}, day{static_cast<unsigned>(*dd)}};
  if (*yyyy < 1 || !date.ok() || *hh > 23 || *mi > 59 || *ss > 59) return std::nullopt;
  // Counted in seconds from the day on: minutes since 1970 pass 2^31 before the year 6000, which a
  // 32-bit long (wasm32, older phones) cannot hold.
  const UtcTime midnight{sys_days(date)};
  return midnight + hours{*hh} + minutes{*mi} + seconds{*ss};
}

}  // namespace engine
