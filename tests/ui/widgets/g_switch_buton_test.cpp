// The on/off switch: its first state runs the owner's action once, clicks toggle it, the look is
// the state, and a switch without its button says so.
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/gui/button.h"
#include "engine/scene/scene.h"
#include "ui/widgets/g_switch_buton.h"
#include "widget_fixture.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;
using Log = std::vector<std::string>;

class GSwitchButonTest : public WidgetTest {
 protected:
  // Builds the switch as a template clone would: its parts are set before it wakes.
  GSwitchButon& MakeSwitch(bool withButton) {
    engine::Scene::BuildBatch batch(game.Scene());
    SceneNode& node = ImageBox(*canvas, "btn_music", {}, {200, 100});
    auto& toggle = node.AddComponent<GSwitchButon>();
    if (withButton) toggle.Button = &node.AddComponent<engine::Button>();
    toggle.obj_TurnOn = &Box(node, "on", {}, {200, 100});
    toggle.obj_TurnOff = &Box(node, "off", {}, {200, 100});
    return toggle;
  }
  static std::string Look(const GSwitchButon& s) {
    bool on = s.obj_TurnOn->ActiveSelf(), off = s.obj_TurnOff->ActiveSelf();
    return on && !off ? "on" : off && !on ? "off" : "mixed";
  }
  Log log;
};

TEST_F(GSwitchButonTest, FirstStateRunsItsActionOnceAndClicksToggle) {
  GSwitchButon& toggle = MakeSwitch(true);
  toggle.AddListeners([&] { log.push_back("on:" + Look(toggle)); }, [&] { log.push_back("off:" + Look(toggle)); },
                      false);
  EXPECT_EQ(log, Log{"off:off"});
  ASSERT_TRUE(game.Tap("btn_music"));
  EXPECT_EQ(log, (Log{"off:off", "on:on"}));
  game.RunSeconds(0.2f);
  ASSERT_TRUE(game.Tap("btn_music"));
  EXPECT_EQ(log, (Log{"off:off", "on:on", "off:off"}));

  // SetState changes the look only; Trigger goes by the look.
  toggle.SetState(true);
  EXPECT_EQ(Look(toggle), "on");
  EXPECT_EQ(log.size(), 3u);
  toggle.Trigger();
  EXPECT_EQ(log.back(), "off:off");
}

TEST_F(GSwitchButonTest, WithoutItsButtonItLogsAndLeavesTheLookAlone) {
  engine::LogCapture capture;
  GSwitchButon& toggle = MakeSwitch(false);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "GButton缺少按钮"));
  toggle.obj_TurnOff->SetActive(false);
  toggle.AddListeners([&] { log.push_back("on"); }, [&] { log.push_back("off"); }, true);
  // The owner still hears its action, but nothing switches the look.
  EXPECT_EQ(log, Log{"on"});
  EXPECT_EQ(Look(toggle), "on");
  toggle.TriggerTrunOff();
  EXPECT_EQ(log, (Log{"on", "off"}));
  EXPECT_EQ(Look(toggle), "on");
}

}  // namespace
}  // namespace plumora::testing
