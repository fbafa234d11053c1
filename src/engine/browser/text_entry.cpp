#include "engine/platform/text_entry.h"

#include <emscripten.h>

#include "engine/gui/text_input.h"

namespace engine {
namespace {

// The page's hidden input (index.html) takes the focus while a field is edited: a canvas brings up
// no keyboard on a phone. What the input receives comes back through the functions below.
EM_JS(void, FocusPageInput, (int on), {
  if (Module.plumoraTextEntry) Module.plumoraTextEntry.focus(!!on);
});
EM_JS(void, PlacePageInput, (int x, int y, int width, int height), {
  if (Module.plumoraTextEntry) Module.plumoraTextEntry.place(x, y, width, height);
});
// `values` holds x, y, width and height of each area in turn.
EM_JS(void, ShowPageInputAreas, (const int* values, int count), {
  if (!Module.plumoraTextEntry) return;
  const areas = [];
  for (let i = 0; i < count; ++i) {
    const at = (values >> 2) + i * 4;
    areas.push({x : HEAP32[at], y : HEAP32[at + 1], width : HEAP32[at + 2], height : HEAP32[at + 3]});
  }
  Module.plumoraTextEntry.areas(areas);
});

}  // namespace

// SDL's own text input stays off: the hidden input keeps the keys from reaching it, and the page
// hands over what was typed, once.
void StartTextEntry() { FocusPageInput(1); }

void StopTextEntry() { FocusPageInput(0); }

void PlaceTextEntry(int x, int y, int width, int height) { PlacePageInput(x, y, width, height); }

void ShowTextEntryAreas(std::span<const TextEntryArea> areas) {
  static_assert(sizeof(TextEntryArea) == 4 * sizeof(int));
  ShowPageInputAreas(areas.empty() ? nullptr : &areas.front().x, static_cast<int>(areas.size()));
}

}  // namespace engine

// What the page's input received: committed text, the composition an input method is building,
// and the editing keys (0 backspace, 1 enter, 2 left, 3 right).
extern "C" EMSCRIPTEN_KEEPALIVE void plumora_text_commit(const char* utf8) { engine::TextInput::Commit(utf8); }
extern "C" EMSCRIPTEN_KEEPALIVE void plumora_text_compose(const char* utf8, int cursor) {
  engine::TextInput::Compose(utf8, cursor);
}
extern "C" EMSCRIPTEN_KEEPALIVE void plumora_text_key(int key) {
  constexpr engine::TextKey kKeys[] = {engine::TextKey::Backspace, engine::TextKey::Enter, engine::TextKey::Left,
                                       engine::TextKey::Right};
  if (key >= 0 && key < 4) engine::TextInput::Key(kKeys[key]);
}
