/*
 * Fills 16 bytes from OpenSSL's generator, overwrites the six bits that mark version and variant,
 * and writes the result as hyphenated hex.
 */
#include "engine/crypto/guid.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "engine/app/log.h"

namespace engine {

std::optional<std::string> NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    char reason[256];
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    Log::Error("NewGuid: no random bytes: {}", reason);
    return std::nullopt;
  }
  // Keeps the low four bits and fixes the high ones: 0xAB becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  // Keeps six random bits, so the first digit of the fourth group is 8, 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace engine
