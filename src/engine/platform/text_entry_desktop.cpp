/*
 * Passes text entry calls straight to SDL; field areas are ignored, as StartTextEntry alone
 * switches typing on.
 */
#include "engine/platform/text_entry.h"

#include <SDL.h>

namespace engine {

void StartTextEntry() { SDL_StartTextInput(); }

void StopTextEntry() { SDL_StopTextInput(); }

void PlaceTextEntry(int x, int y, int width, int height) {
  SDL_Rect rect{x, y, width, height};
  SDL_SetTextInputRect(&rect);
}

void ShowTextEntryAreas(std::span<const TextEntryArea>) {}

}  // namespace engine
