/*
 * Cuts the text into its five fields from front to back, stopping at the first that fails, then
 * converts the two numeric ones.
 */
#include "server/auth_block.h"

#include <charconv>

namespace rankd {
namespace {

// Takes "name=value" up to the next comma (or the end for the last field) off the front of `rest`.
std::optional<std::string_view> TakeField(std::string_view& rest, std::string_view name, bool last) {
  // The prefix test must come first: it proves rest is at least as long as name, otherwise the
  // second substr could throw std::out_of_range.
  if (rest.substr(0, name.size()) != name || rest.substr(name.size(), 1) != "=") return std::nullopt;
  rest.remove_prefix(name.size() + 1);
  // The last value runs to the end, commas included, so in "s=5,x=1" it is "5,x=1", which Decimal
  // then refuses.
  size_t end = last ? rest.size() : rest.find(',');
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  std::string_view value = rest.substr(0, end);
  rest.remove_prefix(last ? end : end + 1);
  return value;
}

std::optional<std::int64_t> Decimal(std::string_view text) {
  // Eighteen digits always fit in 64 bits; from_chars stops at the first non-digit, so "12a" fails
  // the end check.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<AuthBlock> ParseAuthBlock(std::string_view text) {
  std::string_view rest = text;
  auto key = TakeField(rest, "key", false);
  auto time = key ? TakeField(rest, "time", false) : std::nullopt;
  auto requestId = time ? TakeField(rest, "requestkey", false) : std::nullopt;
  auto version = requestId ? TakeField(rest, "vv", false) : std::nullopt;
  auto score = version ? TakeField(rest, "s", true) : std::nullopt;
  if (!score) return std::nullopt;
  std::optional<std::int64_t> seconds = Decimal(*time);
  std::optional<std::int64_t> points = Decimal(*score);
  if (!seconds || !points) return std::nullopt;
  return AuthBlock{std::string(*key), *seconds, std::string(*requestId), std::string(*version), *points};
}

}  // namespace rankd
