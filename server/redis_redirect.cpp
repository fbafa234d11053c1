/*
 * Takes a Redis error reply apart from left to right and gives up with nullopt at the first piece
 * that does not fit, so a caller gets a complete redirect or none.
 */
#include "server/redis_redirect.h"

#include <charconv>

namespace rankd {

std::optional<RedisRedirect> ParseRedisRedirect(std::string_view error) {
  RedisRedirect redirect;
  if (error.starts_with("MOVED ")) {
    redirect.kind = RedisRedirect::Kind::Moved;
  } else if (error.starts_with("ASK ")) {
    redirect.kind = RedisRedirect::Kind::Ask;
  } else {
    return std::nullopt;
  }
  // "<kind> <slot> <address>", the address's port after its last colon (an IPv6 host has more).
  size_t slotAt = error.find(' ') + 1;
  size_t addressAt = error.find(' ', slotAt);
  if (addressAt == std::string_view::npos || addressAt == slotAt) return std::nullopt;
  int slot = -1;
  auto [slotEnd, slotError] = std::from_chars(error.data() + slotAt, error.data() + addressAt, slot);
  // Slots run from 0 to 16383, and the number must fill its whole field.
  if (slotError != std::errc() || slotEnd != error.data() + addressAt || slot < 0 || slot > 16383) return std::nullopt;
  std::string_view address = error.substr(addressAt + 1);
  // "MOVED 3999 ::1:6381" leaves "::1:6381" here; the last colon, at 3, splits it into host "::1"
  // and port 6381.
  size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto [portEnd, portError] = std::from_chars(address.data() + colon + 1, address.data() + address.size(), redirect.port);
  if (portError != std::errc() || portEnd != address.data() + address.size() || redirect.port <= 0 ||
      redirect.port > 65535)
    return std::nullopt;
  redirect.host = std::string(address.substr(0, colon));
  return redirect;
}

}  // namespace rankd
