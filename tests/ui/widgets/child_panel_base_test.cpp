// Child pages: the order of their hooks, their layout on Init, and the list of sub-pages.
#include <string>
#include <vector>

#include "engine/gui/layout_group.h"
#include "ui/widgets/child_panel_base.h"
#include "widget_fixture.h"

namespace plumora::testing {
namespace {

using Log = std::vector<std::string>;

class TestPage : public ChildPanelBase {
 public:
  explicit TestPage(Log& log) : log_(log) {}
  float firstRowTopAtInit = -1;

 private:
  void OnInit() override {
    log_.push_back("OnInit");
    // What a page measures when it sets itself up must already be laid out.
    engine::SceneNode& row = *Node().Child(1);
    firstRowTopAtInit = row.LocalPosition().y + row.LocalRect().yMax();
  }
  void OnRefresh() override { log_.push_back("OnRefresh"); }
  void OnShow() override { log_.push_back(std::string("OnShow:") + (Node().ActiveSelf() ? "on" : "off")); }
  void OnHide() override { log_.push_back(std::string("OnHide:") + (Node().ActiveSelf() ? "on" : "off")); }
  Log& log_;
};

class OtherPage : public TestPage {
 public:
  using TestPage::TestPage;
};

TEST_F(WidgetTest, ChildPageRunsItsHooksAroundSwitchingItsObject) {
  Log log;
  engine::SceneNode& node = Box(*canvas, "tra_page", {}, {400, 400});
  auto& column = node.AddComponent<engine::VerticalLayoutGroup>();
  column.spacing = 10;
  Box(node, "row0", {}, {400, 50});
  Box(node, "row1", {}, {400, 50});
  auto& page = node.AddComponent<TestPage>(log);

  page.Init();
  EXPECT_EQ(page.rectTransform, &node);
  // The second row starts 60 below the page's top edge (200 above its centre).
  EXPECT_FLOAT_EQ(page.firstRowTopAtInit, 200 - 60);
  page.Refresh();
  page.Show(false);
  EXPECT_FALSE(node.ActiveSelf());
  EXPECT_FALSE(page.isShow);
  page.Show(true);
  EXPECT_TRUE(node.ActiveSelf());
  EXPECT_TRUE(page.isShow);
  EXPECT_EQ(log, (Log{"OnInit", "OnRefresh", "OnHide:on", "OnShow:off"}));
}

TEST_F(WidgetTest, ChildPageKeepsEachSubPageOnce) {
  Log log;
  auto& page = Box(*canvas, "page", {}, {10, 10}).AddComponent<TestPage>(log);
  auto& first = Box(*canvas, "first", {}, {10, 10}).AddComponent<TestPage>(log);
  auto& other = Box(*canvas, "other", {}, {10, 10}).AddComponent<OtherPage>(log);
  page.AddChildPanel(&first);
  page.AddChildPanel(&other);
  page.AddChildPanel(&first);
  EXPECT_EQ(page.childPanels.size(), 2u);
  EXPECT_EQ(page.GetChildPanel<TestPage>(), &first);
  EXPECT_EQ(page.GetChildPanel<OtherPage>(), &other);
  page.RemoveChildPanel(&first);
  EXPECT_EQ(page.GetChildPanel<TestPage>(), &other);  // an OtherPage is a TestPage too
  engine::Destroy(other.Node());
  EXPECT_EQ(page.GetChildPanel<OtherPage>(), nullptr);
}

}  // namespace
}  // namespace plumora::testing
