// The settings window's share, feedback and rating buttons in the whole game: share puts the
// recommendation on the clipboard and says so (or says that it could not), and the two others
// leave through the URL opener with the feedback mail and the store app's page.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_init.h"
#include "save/global_data_manager.h"
#include "services/rating/email_manager.h"
#include "services/rating/feedback_mail.h"
#include "services/share/share_script.h"
#include "services/share/share_sheet_mgr.h"
#include "support/harness.h"
#include "support/url_recorder.h"
#include "ui/setting/panel_setting.h"
#include "ui/ui.h"

namespace plumora {
namespace {

class ShareAndFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalDataManager::Instance().UserName("PlumFan");
    AppInit* init = harness_.Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(harness_.RunUntil([&] { return init->Finished(); }, 3));
    ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Setting>());
    harness_.RunSeconds(0.6f);
  }
  void Press(std::string_view name) {
    ASSERT_TRUE(harness_.Tap(name)) << name;
    harness_.RunSeconds(0.2f);
  }

  testing::GameHarness harness_;
};

TEST_F(ShareAndFeedbackTest, ShareCopiesTheRecommendationAndSaysSo) {
  // A desktop's display without a window: the offscreen driver keeps a clipboard of its own.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Press("btn_share");
  char* copied = SDL_GetClipboardText();
  std::string text = copied ? copied : "";
  SDL_free(copied);
  std::optional<ShareResult> result;
  ShareSheetMgr::Instance().DoShare("again", [&](ShareResult r) { result = r; });
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(result, ShareResult::Success);

  EXPECT_EQ(text, ShareScript::ShareText());
  EXPECT_EQ(text, "I'm hooked on Plumora! Download it here: https://plumora.example/download");
  EXPECT_EQ(harness_.ReadText("lb_notice"), "Copied! Paste it anywhere to share.");
}

TEST_F(ShareAndFeedbackTest, ShareWithoutADisplayFailsAndSaysSo) {
  Press("btn_share");
  EXPECT_EQ(harness_.ReadText("lb_notice"), "Could not copy the text to share.");
  std::optional<ShareResult> result;
  ShareSheetMgr::Instance().DoShare("x", [&](ShareResult r) { result = r; });
  EXPECT_EQ(result, ShareResult::Failed);
}

TEST_F(ShareAndFeedbackTest, FeedbackAndRatingLeaveThroughTheUrlOpener) {
  testing::UrlRecorder recorder;
  recorder.Install();
  struct Case {
    std::string_view button, url;
  };
  const std::string mail = FeedbackMailUrl("feedback@plumora.example", "Plumora");
  const Case cases[] = {
      {"btn_feedback", mail},
      {"btn_rate", "market://details?id=com.plumora.game"},
  };
  for (const Case& c : cases) {
    Press(c.button);
    EXPECT_EQ(recorder.Opened(), std::string(c.url)) << c.button;
  }
}

TEST(EmailManagerTest, TheStoreIdentifierCannotBreakOutOfItsQueryValue) {
  EXPECT_EQ(EmailManager::MarketUrl("com.plumora.game"), "market://details?id=com.plumora.game");
  EXPECT_EQ(EmailManager::MarketUrl("a&b=c d"), "market://details?id=a%26b%3Dc%20d");
}

}  // namespace
}  // namespace plumora
