#pragma once
// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding), the form the rank service's
// authentication block and the XML key's modulus and exponent travel in.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string Base64Encode(std::string_view bytes);

// Only the canonical text decodes: a length that is a multiple of four, padding only at the end,
// no white space, and unused trailing bits zero. Anything else is nothing, never a guess, because
// the text comes from outside (a reply, a request, a key file).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine
