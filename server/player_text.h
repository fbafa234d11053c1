#pragma once
// The rules for the texts players send: user id, name and country must be valid UTF-8 of a
// bounded length without control characters, since they are stored, shown on every board and
// written to logs.
#include <optional>
#include <string>
#include <string_view>

namespace rankd {

// The text with white space (ASCII and Unicode) trimmed from both ends, when it is valid UTF-8
// of `minCodePoints` to `maxCodePoints` code points, none of them a control character.
std::optional<std::string> CleanPlayerText(std::string_view text, size_t minCodePoints, size_t maxCodePoints);

}  // namespace rankd
