/*
 * Keeps one process-wide record of the focused input field and of the fields that can be tapped,
 * and forwards text, compositions and keys to the focused one. Focus and Release move the focus
 * and call the start and stop hooks when text input has to open or close. Fields are held through
 * Ref, so a destroyed one reads as null and needs no explicit release.
 */
#include "engine/gui/text_input.h"

#include <algorithm>
#include <vector>

#include "engine/gui/input_field.h"

namespace engine {
namespace {

struct Tappable {
  Ref<InputField> field;
  Rect rect;
};

struct TextInputState {
  TextInputHooks hooks;
  Ref<InputField> focused;
  std::vector<Tappable> tappable;
};

TextInputState& State() {
  static TextInputState s;
  return s;
}

}  // namespace

// Replaces the whole set; start is not called for a field that already has focus.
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
  // Stored before the previous field ends its edit: a Release of that field from within EndEdit
  // then finds another one focused and does not call stop.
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

void TextInput::SetTappable(InputField& field, std::optional<Rect> screenRect) {
  TextInputState& s = State();
  // A field destroyed without being switched off first leaves its entry behind; it goes here.
  size_t before = s.tappable.size();
  std::erase_if(s.tappable, [](const Tappable& t) { return !t.field; });
  bool changed = s.tappable.size() != before;
  // Searched only after the purge above, since erasing would invalidate the iterator.
  auto found = std::find_if(s.tappable.begin(), s.tappable.end(), [&](const Tappable& t) { return t.field.Get() == &field; });
  if (!screenRect) {
    if (found != s.tappable.end()) {
      s.tappable.erase(found);
      changed = true;
    }
  } else if (found == s.tappable.end()) {
    s.tappable.push_back({&field, *screenRect});
    changed = true;
  } else if (found->rect != *screenRect) {
    found->rect = *screenRect;
    changed = true;
  }
  // A field reporting the same rect again leaves changed false, so the hook stays quiet.
  if (!changed || !s.hooks.setTappable) return;
  // The hook gets the complete list, not the difference; it is empty once the last field is gone.
  std::vector<Rect> rects;
  for (const Tappable& t : s.tappable) rects.push_back(t.rect);
  s.hooks.setTappable(rects);
}

void TextInput::Reset() {
  // The hooks stay connected, and stop is not called even if a field had focus.
  State().focused.Reset();
  State().tappable.clear();
}

}  // namespace engine
