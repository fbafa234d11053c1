#pragma once
// Where typed text comes from while a text field has focus: the desktop's text input (with its
// input method window), or, in the browser, a hidden input element of the page, which is what
// brings up a phone's on-screen keyboard. Either way the text reaches TextInput.
#include <span>

namespace engine {

// A rect in window points from the top-left corner.
struct TextEntryArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TextEntryArea&) const = default;
};

void StartTextEntry();
void StopTextEntry();
// The focused field, in window points from the top-left corner, for the candidate list of an
// input method (and, in the browser, the element the keyboard keeps in view).
void PlaceTextEntry(int x, int y, int width, int height);
// Where the fields are that a tap would start editing. An iPhone brings up its keyboard only for a
// focus() inside the tap's own event handler, before the game has even seen the tap, so the
// browser page must know by itself whether a tap lands on a field. The desktop needs none of it.
void ShowTextEntryAreas(std::span<const TextEntryArea> areas);

}  // namespace engine
