/*
 * Edits one line of UTF-8 text. caret_ is a byte offset into text_ that stays on a code point
 * boundary, and an input method's unfinished text is kept apart in composition_, joining text_
 * only through Insert. Typed and set text both pass through InsertAtCaret, which filters each code
 * point; Changed then redraws the label before it tells the listeners. While the field is focused,
 * Update watches for presses elsewhere, and LateUpdate reports the field's rect and places the
 * blinking caret.
 */
#include "engine/gui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/image.h"
#include "engine/gui/input.h"
#include "engine/gui/rect_utility.h"
#include "engine/render/text/text_engine.h"
#include "engine/render/text/utf8.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr float kBlinkPeriod = 1.0f;  // seconds of one on-and-off of the caret

// UTF-8 continuation bytes have the bits 10xxxxxx. In "é" (C3 A9) the second byte gives A9 & C0 =
// 80, so only C3 starts a code point.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The text only ever holds whole code points, so stepping over continuation bytes finds the
// neighbouring code point.
size_t PreviousBoundary(const std::string& s, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && IsContinuation(s[i])) --i;
  return i;
}

size_t NextBoundary(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  size_t i = at + 1;
  while (i < s.size() && IsContinuation(s[i])) ++i;
  return i;
}

// Each code point has exactly one byte that is not a continuation, so "né" is three bytes but
// counts as 2.
int CodePointCount(const std::string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char b) { return !IsContinuation(b); }));
}

// Byte offset of the code point `index` into `s` (its end when there are fewer).
size_t OffsetOfCodePoint(const std::string& s, int index) {
  size_t at = 0;
  for (int i = 0; i < index && at < s.size(); ++i) at = NextBoundary(s, at);
  return at;
}

bool IsPrintable(char32_t c) { return c >= 0x20 && c != 0x7F && c != kReplacementCharacter; }

}  // namespace

// The text is built again from empty by the typing rules, so an integer field given "1-2" keeps
// "12". Comparing with the old text at the end means listeners hear only a net change.
void InputField::SetText(std::string text) {
  std::string before = std::move(text_);
  text_.clear();
  caret_ = 0;
  composition_.clear();
  compositionCursor_ = 0;
  InsertAtCaret(text);
  if (text_ != before)
    Changed();
  else
    UpdateLabel();
}

// The composition is dropped before the label is redrawn, or it would show beside its committed
// text. The redraw is needed even when nothing was accepted, because the composition has gone.
void InputField::Insert(std::string_view utf8) {
  composition_.clear();
  compositionCursor_ = 0;
  if (InsertAtCaret(utf8))
    Changed();
  else
    UpdateLabel();
}

bool InputField::InsertAtCaret(std::string_view utf8) {
  bool changed = false;
  for (char32_t c : DecodeUtf8(utf8)) {
    // A full field stays full, so the loop stops here, while a refused code point is only skipped:
    // "12a3" in an integer field becomes "123".
    if (characterLimit > 0 && CodePointCount(text_) >= characterLimit) break;
    if (!Accepts(c, caret_)) continue;
    std::string encoded;
    AppendUtf8(encoded, c);
    text_.insert(caret_, encoded);
    caret_ += encoded.size();
    changed = true;
  }
  return changed;
}

bool InputField::Accepts(char32_t c, size_t at) const {
  // One line: a newline ends the edit instead (Enter), it is never part of the text.
  if (!IsPrintable(c)) return false;
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber: {
      // Nothing goes in front of a leading minus.
      if (at == 0 && !text_.empty() && text_[0] == '-') return false;
      if (c >= '0' && c <= '9') return true;
      // A minus may still be put in front of existing digits: "5" with the caret at 0 becomes
      // "-5".
      if (c == '-') return at == 0;
      return c == '.' && contentType == ContentType::DecimalNumber && text_.find('.') == std::string::npos;
    }
  }
  return false;
}

void InputField::SetComposition(std::string_view utf8, int cursor) {
  // Decoding and encoding again leaves whole code points, which the cursor is counted in. The
  // content type and the limit are not applied here, only when Insert commits the text.
  composition_ = EncodeUtf8(DecodeUtf8(utf8));
  compositionCursor_ = std::clamp(cursor, 0, CodePointCount(composition_));
  blinkStart_ = Time::unscaledTime();
  UpdateLabel();
}

void InputField::PressKey(TextKey key) {
  // While composing, the input method uses these keys on its own text; it tells us the outcome.
  if (!composition_.empty()) return;
  blinkStart_ = Time::unscaledTime();
  switch (key) {
    case TextKey::Backspace: {
      if (caret_ == 0) return;
      // For "aé" with the caret at 3 this gives 1, so both bytes of "é" go and the caret lands
      // after "a".
      size_t from = PreviousBoundary(text_, caret_);
      text_.erase(from, caret_ - from);
      caret_ = from;
      Changed();
      break;
    }
    case TextKey::Left:
      caret_ = PreviousBoundary(text_, caret_);
      break;
    case TextKey::Right:
      caret_ = NextBoundary(text_, caret_);
      break;
    case TextKey::Enter:
      DeactivateInputField();
      break;
  }
}

// The listeners come last because one may call SetText from inside the event; nothing here then
// overwrites the label that call has drawn.
void InputField::Changed() {
  blinkStart_ = Time::unscaledTime();
  UpdateLabel();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  // A click on a field that already has focus stops here, so its caret does not jump to the end.
  if (isFocused() || !IsActiveAndEnabled() || !CanvasGroup::AllowsInteraction(Node())) return;
  caret_ = text_.size();
  blinkStart_ = Time::unscaledTime();
  TextInput::Focus(*this);
  sentRect_ = ScreenRect(Node());
  TextInput::SetRect(sentRect_);
  UpdateLabel();
}

// The focus check makes a second call do nothing, so onEndEdit is not repeated. EndEdit reports
// the text even when the edit changed nothing.
void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  TextInput::Release(*this);
  EndEdit();
}

void InputField::EndEdit() {
  composition_.clear();
  compositionCursor_ = 0;
  RemoveCaret();
  UpdateLabel();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnEnable() { UpdateLabel(); }

void InputField::OnDisable() {
  // LateUpdate no longer runs for a disabled field, so its tappable rect has to be withdrawn here.
  TextInput::SetTappable(*this, std::nullopt);
  DeactivateInputField();
}

void InputField::Update() {
  if (!isFocused()) return;
  // A press anywhere off the field ends the edit, as tapping beside a phone's text box does.
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch touch = Input::GetTouch(i);
    // Only a new press counts; a finger that was already down when the field took focus does not
    // end the edit.
    if (touch.phase == TouchPhase::Began && !RectangleContainsScreenPoint(Node(), touch.position)) {
      DeactivateInputField();
      return;
    }
  }
}

void InputField::LateUpdate() {
  // After the frame's moves, so the rect is where the next tap will find the field.
  bool tappable = CanvasGroup::AllowsInteraction(Node());
  Rect rect = ScreenRect(Node());
  TextInput::SetTappable(*this, tappable ? std::optional<Rect>(rect) : std::nullopt);
  if (!isFocused()) return;
  // The candidate list follows the field when its window moves or scrolls.
  if (rect != sentRect_) {
    sentRect_ = rect;
    TextInput::SetRect(rect);
  }
  UpdateCaret();
}

void InputField::UpdateLabel() {
  std::string shown = text_;
  // The composition is spliced into a copy, so text_ stays as committed: "ab" with the caret at 1
  // and "x" composing shows "axb". The placeholder hides during composition too.
  shown.insert(std::min(caret_, shown.size()), composition_);
  if (Text* label = textComponent.Get()) {
    label->supportRichText = false;
    label->SetText(shown);
  }
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(shown.empty());
}

void InputField::UpdateCaret() {
  Text* label = textComponent.Get();
  if (!label) return;
  // The caret is made when first needed in an edit and lasts until RemoveCaret. It takes no
  // raycasts, so it cannot catch clicks meant for what lies behind it.
  if (!caretNode_) {
    SceneNode& node = label->Node().CreateChild("Caret");
    node.SetHiddenInHierarchy(true);
    Image& image = node.AddComponent<Image>();
    image.raycastTarget = false;
    caretNode_ = &node;
  }
  SceneNode& node = *caretNode_;
  Image* image = node.GetComponent<Image>();
  image->color = label->color;
  // The caret shows in the first half of each period, on at 0.3 s and off at 0.7 s. Edits and key
  // presses reset blinkStart_, which makes it visible again at once.
  image->SetEnabled(std::fmod(Time::unscaledTime() - blinkStart_, kBlinkPeriod) < kBlinkPeriod / 2);

  // Measured as the label draws it: the caret stands after the text before it.
  TextStyle style;
  style.fontSize = std::max(1, label->fontSize);
  style.weight = label->fontStyle == FontStyle::Bold ? FontWeight::Bold : FontWeight::Regular;
  style.wrap = TextWrap::Overflow;
  style.richText = RichText::Off;
  const std::string& shown = label->text();
  // Both parts are byte offsets: caret 1 in "ab" with "né" composing and its cursor at 2 gives 1 +
  // 3 = 4, just after "é" in "anéb".
  size_t at = std::min(shown.size(), caret_ + OffsetOfCodePoint(composition_, compositionCursor_));
  float before = at == 0 ? 0 : TextEngine::Shared().Measure(std::string_view(shown).substr(0, at), style).x;
  float whole = shown.empty() ? 0 : TextEngine::Shared().Measure(shown, style).x;

  Rect r = label->Node().LocalRect();
  // Anchors are numbered row by row from the top left, so 5 is column 2, row 1: right and middle.
  // The x below is where the whole line starts, and y grows upwards.
  int column = static_cast<int>(label->alignment) % 3, row = static_cast<int>(label->alignment) / 3;
  float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - whole) / 2 : r.xMax() - whole;
  float lineHeight = static_cast<float>(style.fontSize) * 1.2f;
  float y = row == 0 ? r.yMax() - lineHeight / 2 : row == 1 ? r.y + r.height / 2 : r.y + lineHeight / 2;
  Vector2 size{std::max(2.0f, static_cast<float>(style.fontSize) / 16), lineHeight};
  Vector2 position = Vector2{x + before, y} - r.Center();
  // Written only on a change, since a moved rect advances the transform stamp and makes layout
  // groups lay out again.
  if (node.SizeDelta() != size) node.SetSizeDelta(size);
  if (node.AnchoredPosition() != position) node.SetAnchoredPosition(position);
}

void InputField::RemoveCaret() {
  if (SceneNode* node = caretNode_.Get()) Destroy(*node);
  // The reference is dropped at once, so the next edit makes a new caret instead of reusing a
  // destroyed node.
  caretNode_.Reset();
}

}  // namespace engine
