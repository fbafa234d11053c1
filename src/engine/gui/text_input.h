#pragma once
// Typed text on its way to the focused input field. The frame loop feeds what the OS reports:
// committed text (SDL_TEXTINPUT), the composition an input method is building (SDL_TEXTEDITING:
// pinyin becoming 你, kana becoming 漢字, jamo becoming 한) and the editing keys. Everything goes
// straight to the focused field and is dropped when no field has focus.
//
// The OS side is reached through hooks the frame loop connects: start when a field takes focus
// (SDL_StartTextInput, which also brings up a phone's keyboard), stop when the last one lets go,
// and the screen rect of the focused field so the input method's candidate list opens next to it
// (SDL_SetTextInputRect). Without hooks (headless, tests) nothing is called.
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class InputField;

enum class TextKey { Backspace, Enter, Left, Right };

struct TextInputHooks {
  std::function<void()> start;
  std::function<void()> stop;
  // The focused field's rect in screen pixels, origin bottom-left like every screen point.
  std::function<void(Rect screenRect)> setRect;
  // The rects (screen pixels, as above) of every field a tap would focus now, after any change.
  std::function<void(std::span<const Rect> screenRects)> setTappable;
};

class TextInput {
 public:
  // --- connected by the frame loop
  static void SetHooks(TextInputHooks hooks);

  // --- fed by the frame loop
  // Text the input method has committed (or plain typing), UTF-8.
  static void Commit(std::string_view utf8);
  // The composition being built, UTF-8, with the input method's cursor in code points from its
  // start; an empty text ends the composition without committing anything.
  static void Compose(std::string_view utf8, int cursor);
  static void Key(TextKey key);
  // Whether a field has focus, so the frame loop knows editing keys are wanted.
  static bool Active();

  // --- for input fields
  static InputField* Focused();
  // Gives `field` the focus; the field that had it ends its edit.
  static void Focus(InputField& field);
  // Takes the focus back from `field`, if it has it.
  static void Release(InputField& field);
  static void SetRect(Rect screenRect);
  // Where `field` would take a tap now, or nullopt while it would not (switched off, or in a
  // group that takes no input). Fields report every frame; only changes reach the hooks.
  static void SetTappable(InputField& field, std::optional<Rect> screenRect);
  // Forgets the focus and the tappable fields without ending any edit: between tests and runs.
  static void Reset();
};

}  // namespace engine
