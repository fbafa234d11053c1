#pragma once
// The two numbers of an RSA public key as the XML key format carries them: big-endian bytes, Base64
// in <Modulus> and <Exponent> under <RSAKeyValue>. Shared by the game's encryption and the rank
// service's key generation, so both sides read and write one format.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct RsaPublicNumbers {
  std::string modulus;   // big-endian bytes
  std::string exponent;  // big-endian bytes
};

// Nothing when the text is not that document or either number is missing, empty or not Base64
// (white space inside the Base64 text is allowed, as key tools wrap long lines).
std::optional<RsaPublicNumbers> ParseRsaKeyXml(std::string_view xml);

std::string WriteRsaKeyXml(const RsaPublicNumbers& numbers);

}  // namespace engine
