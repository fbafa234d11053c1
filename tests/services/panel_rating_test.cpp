// The rating popup through the real window manager, with the URL opener replaced by a recorder so
// no mail program or browser starts: the stars choose between the feedback mail and the store
// page, and only submit and "cancle_btn" mark the rating as done.
#include "services/rating/panel_rating.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "config/localization_text.h"
#include "engine/platform/open_url.h"
#include "save/global_data_manager.h"
#include "services/rating/feedback_mail.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "support/url_recorder.h"
#include "ui/popups/localized.h"
#include "ui/popups/popup_components.h"
#include "ui/ui.h"
#include "ui/ui_components.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;


// Letters, digits and "-", "_", "." and "*" stay as they are, and everything else becomes "%" plus
// two uppercase hex digits per UTF-8 byte. So "西瓜", two characters of three bytes each, gives six
// escapes, and "~" turns into %7E.
TEST(MyEscapeURLTest, EncodesLikeAFormWithSpacesAsPercent20) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"Plumora", "Plumora"},
      {"Plum Fun", "Plum%20Fun"},
      {"a+b", "a%2Bb"},
      {"-_.*~!", "-_.*%7E%21"},
      {"a&b=c?", "a%26b%3Dc%3F"},
      {"西瓜", "%E8%A5%BF%E7%93%9C"},
  };
  for (const Case& c : cases) EXPECT_EQ(MyEscapeURL(c.in), c.out) << c.in;
}

TEST(FeedbackMailUrlTest, NameWithASpaceIsEscapedInTheSubjectAndRawAtTheEnd) {
  // The name goes in twice: "Plum%20Fun" in the subject, and "Plum Fun" with its space kept after
  // the escaped body text.
  EXPECT_EQ(FeedbackMailUrl("fb@plumora.example", "Plum Fun"),
            "mailto:fb@plumora.example?subject=Plum%20Fun&body=" + MyEscapeURL("邮件预设内容") + "Plum Fun");
}

TEST(StorePageUrlTest, PackageGoesIntoTheIdQueryKey) {
  // An address without a query gets "?" before the id. One that already has "?hl=en" gets "&", so
  // the first parameter survives.
  EXPECT_EQ(StorePageUrl("https://store.example/details", "com.plumora.game"),
            "https://store.example/details?id=com.plumora.game");
  EXPECT_EQ(StorePageUrl("https://store.example/apps?hl=en", "com.plumora.game"),
            "https://store.example/apps?hl=en&id=com.plumora.game");
}

// The recorder is declared before the harness, so it is destroyed after it and outlasts the engine
// run. The window pointer owns nothing and goes stale once the popup is destroyed, so a test that
// reopens the popup must assign it again.
class PanelRatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The harness runs without booting the game, so the fixture does these registrations itself,
    // before the window is shown.
    RegisterUiComponents();
    RegisterPopupComponents();
    LocalizationText::Register();  // the dialog's labels are translated
    recorder_.Install();
    ASSERT_TRUE(UIManager::Instance().Root());
    window_ = UIManager::Instance().ShowWindow<Panel_Rating>();
    ASSERT_TRUE(window_);
    harness.RunSeconds(0.6f);
  }

  void Press(std::string_view name) {
    ASSERT_TRUE(harness.Tap(name)) << name;
    harness.RunSeconds(0.2f);
  }
  std::optional<std::string> Opened() { return recorder_.Opened(); }
  // Counts the stars whose first child is switched on, so each star node needs at least one child.
  // ActiveSelf looks at the child's own flag, not at its parents.
  int FilledStars() {
    int filled = 0;
    for (const auto& star : harness.Find("startlist")->Children())
      if (star->Children().front()->ActiveSelf()) ++filled;
    return filled;
  }
  bool Shown() { return UIManager::Instance().IsWindowShown<Panel_Rating>(); }

  testing::UrlRecorder recorder_;
  Panel_Rating* window_ = nullptr;
  testing::GameHarness harness{{.bootGame = false}};
};

TEST_F(PanelRatingTest, OpensOnOneStarWithTheFeedbackPrompt) {
  EXPECT_EQ(window_->currentStar(), 1);
  EXPECT_EQ(FilledStars(), 1);
  EXPECT_EQ(harness.ReadText("text"), LocalizedOrKey(Panel_Rating::fourStar));
}

TEST_F(PanelRatingTest, StarsBelowFiveComposeTheMailAndMarkTheRating) {
  struct Case {
    std::string_view star;
    int filled;
    std::string_view prompt;
  };
  // The third star, and the fourth, which already asks "Like our game？" but still mails.
  for (const Case& c : {Case{"2", 3, Panel_Rating::fourStar}, Case{"3", 4, Panel_Rating::fiveStar}}) {
    // Both the recorded address and the saved mark are reset, or the second round could pass on
    // what the first one left. Despite its name, isNeedRating is 1 once the rating is done.
    SCOPED_TRACE(c.star);
    recorder_.Forget();
    GlobalDataManager::Instance().isNeedRating(0);
    // The first round uses the window from SetUp; submitting destroys it, so the second round
    // opens its own.
    if (!Shown()) {
      window_ = UIManager::Instance().ShowWindow<Panel_Rating>();
      harness.RunSeconds(0.6f);
    }
    Press(c.star);
    EXPECT_EQ(FilledStars(), c.filled);
    EXPECT_EQ(harness.ReadText("text"), LocalizedOrKey(c.prompt));
    Press("reward_btn");
    EXPECT_EQ(Opened(), FeedbackMailUrl("feedback@plumora.example", "Plumora"));
    EXPECT_EQ(GlobalDataManager::Instance().isNeedRating(), 1);
    EXPECT_FALSE(harness.Find("Panel_Rating")) << "destroyed on the way out";
  }
}

TEST_F(PanelRatingTest, FiveStarsOpenTheStorePage) {
  // Star names count from zero, so "4" is the fifth star.
  Press("4");
  EXPECT_EQ(FilledStars(), 5);
  Press("reward_btn");
  EXPECT_EQ(Opened(), "https://plumora.example/store?id=com.plumora.game");
  EXPECT_EQ(GlobalDataManager::Instance().isNeedRating(), 1);
  EXPECT_FALSE(Shown());
}

TEST_F(PanelRatingTest, CancelMarksTheRatingWhileCloseLeavesItToAskAgain) {
  Press("btn_close");
  EXPECT_FALSE(harness.Find("Panel_Rating"));
  EXPECT_EQ(GlobalDataManager::Instance().isNeedRating(), 0);

  window_ = UIManager::Instance().ShowWindow<Panel_Rating>();
  harness.RunSeconds(0.6f);
  EXPECT_EQ(window_->currentStar(), 1) << "a fresh window";
  Press("cancle_btn");
  EXPECT_FALSE(harness.Find("Panel_Rating"));
  EXPECT_EQ(GlobalDataManager::Instance().isNeedRating(), 1);
  // Extra time passes before the check, so an address opened a little late would be caught too.
  harness.RunSeconds(0.3f);
  EXPECT_FALSE(recorder_.AnythingOpened()) << "neither way out opens anything";
}

TEST_F(PanelRatingTest, AddressesFollowTheBuildSettingsOverride) {
  Press("btn_close");
  // The variable is set only while the window is being shown and is gone before the submit tap, so
  // the test passes only if the address has been read by then. The window from SetUp is closed
  // first because it opened without the override.
  setenv("PLUMORA_FEEDBACK_MAIL", "qa@plumora.example", 1);
  window_ = UIManager::Instance().ShowWindow<Panel_Rating>();
  unsetenv("PLUMORA_FEEDBACK_MAIL");
  harness.RunSeconds(0.6f);
  Press("reward_btn");
  EXPECT_EQ(Opened(), FeedbackMailUrl("qa@plumora.example", "Plumora"));
}

TEST_F(PanelRatingTest, ScreenshotOfThePopupOnThreeStars) {
  Press("2");
  testing::TempDir dir;
  fs::path out = dir.path / "panel_rating.png";
  // Only the success of the capture is checked; no pixels are compared.
  EXPECT_TRUE(harness.Screenshot(out.string()));
}

}  // namespace
}  // namespace plumora
