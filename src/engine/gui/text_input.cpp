#include "engine/gui/text_input.h"

#include "engine/gui/input_field.h"

namespace engine {
namespace {

struct TextInputState {
  TextInputHooks hooks;
  Ref<InputField> focused;
};

TextInputState& State() {
  static TextInputState s;
  return s;
}

}  // namespace

void TextInput::SetHooks(TextInputHooks hooks) { State().hooks = std::move(hooks); }

void TextInput::Commit(std::string_view utf8) {
  if (InputField* field = Focused()) field->Insert(utf8);
}

void TextInput::Compose(std::string_view utf8, int cursor) {
  if (InputField* field = Focused()) field->SetComposition(utf8, cursor);
}

void TextInput::Key(TextKey key) {
  if (InputField* field = Focused()) field->PressKey(key);
}

bool TextInput::Active() { return Focused() != nullptr; }

InputField* TextInput::Focused() { return State().focused.Get(); }

void TextInput::Focus(InputField& field) {
  TextInputState& s = State();
  InputField* previous = s.focused.Get();
  if (previous == &field) return;
  s.focused = &field;
  // Focus passing from field to field keeps the OS's text input (and a phone's keyboard) open.
  if (previous)
    previous->EndEdit();
  else if (s.hooks.start)
    s.hooks.start();
}

void TextInput::Release(InputField& field) {
  TextInputState& s = State();
  if (s.focused.Get() != &field) return;
  s.focused.Reset();
  if (s.hooks.stop) s.hooks.stop();
}

void TextInput::SetRect(Rect screenRect) {
  if (State().hooks.setRect) State().hooks.setRect(screenRect);
}

void TextInput::Reset() { State().focused.Reset(); }

}  // namespace engine
