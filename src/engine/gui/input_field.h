#pragma once
// A one-line text entry in Unity's shape. A click focuses it; Enter, or a press anywhere off the
// field, ends the edit. While it has focus, typed and committed text goes in at the caret, an
// input method's composition shows in place until it is committed, Backspace removes the code
// point before the caret and Left and Right move the caret by one. The text (with the composition)
// shows in `textComponent`, whose rich text the field switches off so that typed tags stay text;
// the `placeholder` shows only while there is nothing else to show.
//
// characterLimit counts code points (0 is no limit); contentType says what may be typed. Text set
// from code goes through the same rules. onValueChanged hears the text after every change, typed
// or set; onEndEdit hears it when an edit ends (Enter, a press elsewhere, another field taking the
// focus, the field switched off).
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/gui/graphic.h"
#include "engine/gui/pointer_events.h"
#include "engine/gui/text.h"
#include "engine/gui/text_input.h"
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"

namespace engine {

// Unity's numbering (the others are not typed in this game).
enum class ContentType {
  Standard = 0,       // anything printable
  IntegerNumber = 2,  // digits, a leading minus
  DecimalNumber = 3,  // digits, a leading minus, one point
  Alphanumeric = 4,   // ASCII letters and digits
};

template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<ContentType, void>;

class InputField final : public Component, public IPointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Keeps what typing it would have kept; the caret goes to the end.
  void SetText(std::string text);
  bool isFocused() const { return TextInput::Focused() == this; }
  // Byte offset of the caret in text().
  size_t caretPosition() const { return caret_; }
  // The input method's text that is not committed yet.
  const std::string& compositionString() const { return composition_; }

  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  friend class TextInput;
  void Insert(std::string_view utf8);
  void SetComposition(std::string_view utf8, int cursor);
  void PressKey(TextKey key);
  // The focus has gone: forget the composition, hide the caret, tell the listeners.
  void EndEdit();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  // Puts what may go in at the caret, within the limit; whether anything went in.
  bool InsertAtCaret(std::string_view utf8);
  bool Accepts(char32_t c, size_t at) const;
  void Changed();
  void UpdateLabel();
  void UpdateCaret();
  void RemoveCaret();

  std::string text_;
  size_t caret_ = 0;
  std::string composition_;
  int compositionCursor_ = 0;  // code points into the composition
  Ref<SceneNode> caretNode_;
  float blinkStart_ = 0;
  Rect sentRect_{};
};

}  // namespace engine
