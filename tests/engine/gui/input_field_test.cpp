// Input fields: focus by click, typing at the caret, input-method composition for Chinese,
// Japanese and Korean, limits and content types, and the end of an edit.
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/input_field.h"
#include "engine/gui/text.h"
#include "engine/gui/text_input.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

class InputFieldTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    Time::Reset();
    TextInput::SetHooks({[this] { os.push_back("start"); }, [this] { os.push_back("stop"); },
                         [this](Rect r) { candidateRect = r; },
                         [this](std::span<const Rect> rects) { tappable.emplace_back(rects.begin(), rects.end()); }});
    field = &MakeField("field", {0, 200});
  }
  void TearDown() override {
    TextInput::SetHooks({});
    TextInput::Reset();
    GuiFixture::TearDown();
  }

  InputField& MakeField(std::string name, Vector2 center) {
    SceneNode& node = ImageBox(*canvasNode, std::move(name), center, {400, 80}).Node();
    Text& label = Box(node, "txt_input", {}, {380, 80}).AddComponent<Text>();
    label.fontSize = 40;
    label.alignment = TextAnchor::MiddleLeft;
    Text& hint = Box(node, "txt_placeholder", {}, {380, 80}).AddComponent<Text>();
    hint.SetText("Enter a name");
    InputField& f = node.AddComponent<InputField>();
    f.textComponent = &label;
    f.placeholder = &hint;
    f.onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
    f.onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
    return f;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(1.0f / 60);
      Frame();
      scene.RunUpdate();
      scene.RunLateUpdate();
    }
  }
  void Click(Vector2 canvasPoint) {
    Input::PointerDown(1, ScreenAt(canvasPoint));
    Step();
    Input::PointerUp(1, ScreenAt(canvasPoint));
    Step();
  }
  std::string Shown() const { return field->textComponent->text(); }
  bool PlaceholderShown() const { return field->placeholder->Enabled(); }

  InputField* field = nullptr;
  std::vector<std::string> os, changes, ends;
  Rect candidateRect;
  std::vector<std::vector<Rect>> tappable;  // each report of the fields a tap would focus
};

TEST_F(InputFieldTest, ClickFocusesAndTypingGoesInAtTheCaret) {
  TextInput::Commit("ignored");  // nothing has focus yet
  EXPECT_TRUE(PlaceholderShown());
  Click({0, 200});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(os, std::vector<std::string>{"start"});
  // The candidate list opens at the field: 400 x 80 canvas units are 200 x 40 screen pixels.
  EXPECT_EQ(candidateRect, (Rect{170, 560, 200, 40}));

  TextInput::Commit("ab");
  TextInput::Key(TextKey::Left);
  TextInput::Commit("X");
  EXPECT_EQ(field->text(), "aXb");
  EXPECT_EQ(Shown(), "aXb");
  EXPECT_FALSE(PlaceholderShown());
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "aXb"}));

  // A caret stands right of the typed text while the field has focus.
  Step();
  SceneNode* caret = field->textComponent->Node().FindDescendant("Caret");
  ASSERT_NE(caret, nullptr);
  float afterTwo = caret->AnchoredPosition().x;
  TextInput::Key(TextKey::Right);
  Step();
  EXPECT_GT(caret->AnchoredPosition().x, afterTwo);
}

struct ImeCase {
  const char* name;
  std::vector<std::vector<std::string>> words;  // per word: the compositions, then the commit
  std::string result;
  friend void PrintTo(const ImeCase& c, std::ostream* out) { *out << c.name; }
};

class InputFieldImeTest : public InputFieldTest, public ::testing::WithParamInterface<ImeCase> {};

TEST_P(InputFieldImeTest, CompositionShowsInPlaceAndCommitsOnce) {
  Click({0, 200});
  TextInput::Commit("A");
  TextInput::Key(TextKey::Left);  // compose in front of the A
  changes.clear();
  std::string committed;
  for (const auto& word : GetParam().words) {
    for (size_t i = 0; i + 1 < word.size(); ++i) {
      TextInput::Compose(word[i], static_cast<int>(word[i].size()));
      EXPECT_EQ(Shown(), committed + word[i] + "A");
      // The input method deletes inside its own text; the field must not touch the committed text.
      TextInput::Key(TextKey::Backspace);
      TextInput::Key(TextKey::Enter);
    }
    EXPECT_EQ(field->text(), committed + "A");
    TextInput::Commit(word.back());
    committed += word.back();
    EXPECT_EQ(Shown(), committed + "A");
  }
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), GetParam().result);
  EXPECT_EQ(changes.size(), GetParam().words.size());
  EXPECT_EQ(field->compositionString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, InputFieldImeTest,
    ::testing::Values(ImeCase{"ChinesePinyin", {{"n", "ni", "nih", "niha", "nihao", "你好"}}, "你好A"},
                      ImeCase{"JapaneseKana", {{"か", "かん", "かんじ", "漢字"}, {"で", "です"}}, "漢字ですA"},
                      ImeCase{"KoreanJamo", {{"ㅎ", "하", "한", "한"}, {"ㄱ", "그", "글", "글"}}, "한글A"}),
    [](const ::testing::TestParamInfo<ImeCase>& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, CancelledCompositionLeavesTheTextAsItWas) {
  Click({0, 200});
  TextInput::Commit("Plum");
  TextInput::Compose("ora", 3);
  EXPECT_EQ(Shown(), "Plumora");
  TextInput::Compose("", 0);
  EXPECT_EQ(Shown(), "Plum");
  EXPECT_EQ(changes, std::vector<std::string>{"Plum"});
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePoints) {
  field->characterLimit = 4;
  Click({0, 200});
  TextInput::Commit("你好世界和平");
  EXPECT_EQ(field->text(), "你好世界");
  TextInput::Commit("x");
  EXPECT_EQ(field->text(), "你好世界");
  EXPECT_EQ(changes.size(), 1u);
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCodePoints) {
  Click({0, 200});
  TextInput::Commit("a\xC3\xA9你👍");  // 1, 2, 3 and 4 bytes
  for (int i = 0; i < 5; ++i) TextInput::Key(TextKey::Backspace);
  EXPECT_EQ(changes, (std::vector<std::string>{"aé你👍", "aé你", "aé", "a", ""}));

  TextInput::Commit("你好");
  TextInput::Key(TextKey::Left);
  TextInput::Key(TextKey::Backspace);
  EXPECT_EQ(field->text(), "好");
  EXPECT_EQ(field->caretPosition(), 0u);
  TextInput::Key(TextKey::Left);  // already at the start
  TextInput::Key(TextKey::Right);
  TextInput::Key(TextKey::Right);  // already at the end
  TextInput::Commit("!");
  EXPECT_EQ(field->text(), "好!");
}

TEST_F(InputFieldTest, ContentTypeKeepsOnlyWhatMayBeTyped) {
  struct Case {
    ContentType type;
    const char* typed;
    const char* kept;
  };
  for (Case c : std::vector<Case>{{ContentType::Standard, "a\nb\tc\x7f<b>", "abc<b>"},
                                  {ContentType::IntegerNumber, "-12a3-4", "-1234"},
                                  {ContentType::DecimalNumber, "3.1.4-", "3.14"},
                                  {ContentType::Alphanumeric, "ab_c 9é", "abc9"}}) {
    field->contentType = c.type;
    field->SetText(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.typed;
  }
  // Nothing goes in front of a leading minus.
  field->contentType = ContentType::IntegerNumber;
  field->SetText("-5");
  Click({0, 200});
  TextInput::Key(TextKey::Left);
  TextInput::Key(TextKey::Left);
  TextInput::Commit("7-");
  EXPECT_EQ(field->text(), "-5");
  // Typed tags stay text on the label.
  EXPECT_FALSE(field->textComponent->supportRichText);
}

TEST_F(InputFieldTest, EditEndsOnEnterOnAPressElsewhereAndWhenAnotherFieldTakesOver) {
  InputField& other = MakeField("other", {0, -200});
  Click({0, 200});
  TextInput::Commit("one");
  TextInput::Key(TextKey::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"one"});
  EXPECT_EQ(field->textComponent->Node().FindDescendant("Caret"), nullptr);
  TextInput::Commit("lost");
  EXPECT_EQ(field->text(), "one");

  Click({0, 200});
  Click({300, -600});  // on nothing
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.size(), 2u);

  Click({0, 200});
  Click({0, -200});
  EXPECT_TRUE(other.isFocused());
  EXPECT_EQ(ends.size(), 3u);
  EXPECT_EQ(os, (std::vector<std::string>{"start", "stop", "start", "stop", "start", "stop", "start"}));
  // Focus handed from field to field in code keeps the OS's text input (and a phone's keyboard) open.
  field->ActivateInputField();
  EXPECT_EQ(ends.size(), 4u);
  EXPECT_EQ(os.size(), 7u);
  field->Node().SetActive(false);
  EXPECT_FALSE(TextInput::Active());
  EXPECT_EQ(ends.size(), 5u);
  EXPECT_EQ(os.back(), "stop");
}

// The browser page must know where a tap would start an edit before the game hears of the tap.
TEST_F(InputFieldTest, TappableFieldsAreReportedWhereTheyAreAndAgainOnlyWhenThatChanges) {
  InputField& other = MakeField("other", {0, -200});
  const Rect fieldRect{170, 560, 200, 40}, otherRect{170, 360, 200, 40};
  Step();
  ASSERT_FALSE(tappable.empty());
  ASSERT_EQ(tappable.back(), (std::vector<Rect>{fieldRect, otherRect}));
  size_t first = tappable.size();
  Step(3);
  ASSERT_EQ(tappable.size(), first) << "no report while nothing moves";

  other.Node().SetAnchoredPosition({0, -100});
  Step();
  ASSERT_EQ(tappable.back(), (std::vector<Rect>{fieldRect, {170, 410, 200, 40}}));

  // A window that takes no input and a switched-off field take no tap; the focused field still does.
  CanvasGroup& group = other.Node().AddComponent<CanvasGroup>();
  group.interactable = false;
  Click({0, 200});
  EXPECT_EQ(tappable.back(), std::vector<Rect>{fieldRect});
  group.interactable = true;
  Step();
  EXPECT_EQ(tappable.back().size(), 2u);
  size_t reports = tappable.size();
  field->Node().SetActive(false);
  ASSERT_EQ(tappable.size(), reports + 1) << "a field switched off is dropped at once, not a frame later";
  EXPECT_EQ(tappable.back(), (std::vector<Rect>{{170, 410, 200, 40}}));
  Destroy(other.Node());
  scene.FreeDestroyed();
  field->Node().SetActive(true);
  Step();
  EXPECT_EQ(tappable.back(), std::vector<Rect>{fieldRect}) << "a destroyed field leaves no area behind";
}

}  // namespace
}  // namespace engine::testing
