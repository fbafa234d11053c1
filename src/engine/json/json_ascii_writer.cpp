/*
 * Encodes UTF-8 text as ASCII JSON strings and joins members into an object. AppendAsciiJsonString
 * takes one code point at a time from NextCodePoint and copies it, escapes it or writes it through
 * AppendUnit. JsonAsciiObject gathers members without the outer braces, which Text adds, so more
 * can be added after Text was called.
 */
#include "engine/json/json_ascii_writer.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of `text` from `at`, which moves past it; U+FFFD for a byte that does not
// start a well-formed sequence (overlong forms, surrogates and values past U+10FFFF included).
char32_t NextCodePoint(std::string_view text, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // The size check must precede the loop, which reads the following bytes unchecked.
  if (length == 0 || lead > 0xF4 || at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  // Keeps the lead's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) {
      // Skips only the lead, so a good character behind it survives: E4 41 gives U+FFFD, then A.
      ++at;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // Indexed by length; C0 80 decodes to 0, below 0x80, and is rejected as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += length;
  return value;
}

void AppendUnit(std::string& out, char32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

void AppendAsciiJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (size_t at = 0; at < utf8.size();) {
    char32_t c = NextCodePoint(utf8, at);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c <= 126) {
      out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      AppendUnit(out, 0xD800 + (c >> 10));
      AppendUnit(out, 0xDC00 + (c & 0x3FF));
    } else {
      AppendUnit(out, c);
    }
  }
  out += '"';
}

// Duplicate keys are not detected; both members are written.
void JsonAsciiObject::Key(std::string_view key) {
  if (!members_.empty()) members_ += ',';
  AppendAsciiJsonString(members_, key);
  members_ += ':';
}

JsonAsciiObject& JsonAsciiObject::Add(std::string_view key, std::string_view text) {
  Key(key);
  AppendAsciiJsonString(members_, text);
  return *this;
}

JsonAsciiObject& JsonAsciiObject::Add(std::string_view key, int64_t number) {
  Key(key);
  members_ += std::to_string(number);
  return *this;
}

JsonAsciiObject& JsonAsciiObject::Add(std::string_view key, const JsonAsciiObject& object) {
  Key(key);
  // Copied as text, so later additions to the nested object do not show here.
  members_ += object.Text();
  return *this;
}

}  // namespace engine
