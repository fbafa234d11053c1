#pragma once
// Where typed text comes from while a text field has focus: the desktop's text input (with its
// input method window), or, in the browser, a hidden input element of the page, which is what
// brings up a phone's on-screen keyboard. Either way the text reaches TextInput.
namespace engine {

void StartTextEntry();
void StopTextEntry();
// The focused field, in window points from the top-left corner, for the candidate list of an
// input method (and, in the browser, the element the keyboard keeps in view).
void PlaceTextEntry(int x, int y, int width, int height);

}  // namespace engine
