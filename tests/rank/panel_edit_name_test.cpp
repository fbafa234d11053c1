// The name dialog through the real window manager and the real text input path: typed and
// input-method text reach the field, spaces are dropped, and an empty name is refused with the
// notice while the dialog stays open; the back key confirms as the button does.
#include "rank/panel_edit_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "config/localization_text.h"
#include "engine/gui/input.h"
#include "engine/gui/input_field.h"
#include "engine/gui/text_input.h"
#include "save/global_data_manager.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/popup_components.h"
#include "ui/ui.h"
#include "ui/ui_components.h"

namespace plumora {
namespace {

class PanelEditNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterPopupComponents();
    LocalizationText::Register();  // the dialog's labels are translated
    ASSERT_TRUE(UIManager::Instance().Root());
    ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_EditName>());
    harness.RunSeconds(0.5f);
  }

  // Focuses the field with a tap, then types through the text input as a keyboard would.
  void Type(std::string_view committed) {
    ASSERT_TRUE(harness.Tap("input_Name"));
    engine::TextInput::Commit(committed);
    harness.RunFrames(1);
  }
  void Ensure() {
    ASSERT_TRUE(harness.Tap("btn_Ensure"));
    harness.RunSeconds(0.6f);
  }
  void PressBack() {
    engine::Input::KeyDown(engine::KeyCode::Escape);
    harness.RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    harness.RunSeconds(0.6f);
  }
  bool DialogShown() { return UIManager::Instance().IsWindowShown<Panel_EditName>(); }
  bool NoticeShown() {
    engine::SceneNode* strip = harness.Find("rect_notice");
    return strip && strip->ActiveInHierarchy();
  }

  testing::GameHarness harness{{.bootGame = false}};
};

TEST_F(PanelEditNameTest, NameIsStoredWithoutItsSpacesAndTheDialogCloses) {
  Type("Plum Fan 7");
  Ensure();
  EXPECT_EQ(GlobalDataManager::Instance().UserName(), "PlumFan7");
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(NoticeShown());
}

TEST_F(PanelEditNameTest, InputMethodTextIsTakenOnceCommitted) {
  ASSERT_TRUE(harness.Tap("input_Name"));
  engine::TextInput::Compose("すいか", 3);
  harness.RunFrames(1);
  engine::TextInput::Commit("西瓜");
  harness.RunFrames(1);
  Ensure();
  EXPECT_EQ(GlobalDataManager::Instance().UserName(), "西瓜");
}

TEST_F(PanelEditNameTest, EmptyOrAllSpacesShowsTheNoticeAndKeepsTheDialog) {
  for (std::string_view typed : {"", "   "}) {
    SCOPED_TRACE(typed);
    if (!typed.empty()) Type(typed);
    Ensure();
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(harness.ReadText("lb_notice"), LocalizedOrKey("Username cannot be empty"));
    EXPECT_FALSE(GlobalDataManager::Instance().UserName());
    harness.RunSeconds(3.2f);
    EXPECT_FALSE(NoticeShown()) << "the notice goes after three seconds";
  }
}

// The first-run dialog must not be dismissed without a name, so back is the button: a name is
// taken, and no name gets the notice rather than a key that seems dead.
TEST_F(PanelEditNameTest, BackConfirmsAsTheButtonDoes) {
  struct Case {
    std::string_view typed;
    std::optional<std::string> stored;
  };
  for (const Case& c : {Case{"", std::nullopt}, Case{"  ", std::nullopt}, Case{"Plum Fan", "PlumFan"}}) {
    SCOPED_TRACE(c.typed);
    if (!c.typed.empty()) Type(c.typed);
    PressBack();
    EXPECT_EQ(GlobalDataManager::Instance().UserName(), c.stored);
    EXPECT_EQ(DialogShown(), !c.stored);
    EXPECT_EQ(NoticeShown(), !c.stored);
    harness.RunSeconds(3.2f);  // the notice's time, so the next case starts without one
  }
}

TEST_F(PanelEditNameTest, OnlyPlainSpacesAreDropped) {
  EXPECT_EQ(Panel_EditName::WithoutSpaces(" a b "), "ab");
  EXPECT_EQ(Panel_EditName::WithoutSpaces("a\tb\u3000c"), "a\tb\u3000c");
}

TEST_F(PanelEditNameTest, ScreenshotOfTheDialogWithAName) {
  Type("Plumora");
  testing::TempDir dir;
  std::filesystem::path out = dir.path / "panel_edit_name.png";
  EXPECT_TRUE(harness.Screenshot(out.string()));
}

}  // namespace
}  // namespace plumora
