#include "engine/platform/error_dialog.h"

#include <SDL.h>

namespace engine {

void ShowErrorDialog(const std::string& title, const std::string& message) {
  // Fails by itself, with nothing to undo, when there is no display.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace engine
