#pragma once
// The desktop's clipboard, which stands in for a phone's share sheet: what the player would have
// shared is put there to paste wherever they like. It needs a display (a window or the offscreen
// video driver); headless runs have none.
#include <string>
#include <string_view>

namespace engine {

// False with `error` set when there is no display or the desktop refuses the text.
bool SetClipboardText(std::string_view text, std::string& error);

}  // namespace engine
