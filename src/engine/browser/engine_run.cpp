#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/platform/persistent_storage.h"
#include "engine/store/player_prefs.h"

namespace engine {

void Engine::Run() {
  // A hidden page gets no more animation frames, so a queued window event would wait until the
  // player comes back: the game hears of the background, and saves, inside the browser's event.
  emscripten_set_visibilitychange_callback(
      this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
        auto* engine = static_cast<Engine*>(self);
        engine->SendApplicationPause(e->hidden != 0);
        if (e->hidden) {
          PlayerPrefs::Save();
          PersistPlayerData();
        }
        return false;
      });
  // One engine frame per animation frame; the browser paces them. The call does not return, and
  // this stack (with the Engine on it) stays as it is for the frames.
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* engine = static_cast<Engine*>(self);
        engine->RunFrame();
        if (Application::QuitRequested() || !engine->running_) {
          if (engine->running_) engine->BroadcastQuit();
          PersistPlayerData();
          emscripten_cancel_main_loop();
        }
      },
      this, 0, true);
}

}  // namespace engine
