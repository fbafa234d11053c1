/*
 * Hands text to SDL's clipboard, but only once SDL's video subsystem is up; without it the call
 * fails before SDL is given the text.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

namespace engine {

bool SetClipboardText(std::string_view text, std::string& error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    error = "there is no display to hold a clipboard";
    return false;
  }
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    error = std::string("the clipboard refused the text: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
