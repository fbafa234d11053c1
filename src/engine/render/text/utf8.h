#pragma once
// UTF-8 to code points and back. Text reaches us from tables, saves and the network, so decoding
// never fails: every byte that does not start a well-formed sequence becomes U+FFFD.
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
