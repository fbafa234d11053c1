// Page dots: a row of pooled dots with the highlight at the current page.
#include <string>
#include <vector>

#include "engine/gui/layout_group.h"
#include "ui/widgets/page_indicator.h"
#include "widget_fixture.h"

namespace plumora::testing {
namespace {

class PageIndicatorTest : public WidgetTest {
 protected:
  PageIndicatorTest() {
    engine::SceneNode& node = Box(*canvas, "PageIndicator", {0, -300}, {600, 40});
    row = &Box(node, "points", {}, {600, 40});
    row->AddComponent<engine::HorizontalLayoutGroup>().spacing = 10;
    indicator = &node.AddComponent<PageIndicator>();
    indicator->trans_pointParent = row;
    indicator->hightLightPoint = &ImageBox(node, "dot_on", {}, {30, 30});
    indicator->normalPoint = &ImageBox(node, "dot_off", {}, {20, 20});
    indicator->hightLightPoint->SetActive(false);
    indicator->normalPoint->SetActive(false);
    indicator->Init();
  }
  // The row as the player sees it: "H" for the highlight, "n" for a normal dot.
  std::string Row() const {
    std::string out;
    for (auto& child : row->Children())
      if (child->ActiveSelf()) out += child.get() == indicator->pageIndicator_HightLight.Get() ? "H" : "n";
    return out;
  }

  engine::SceneNode* row = nullptr;
  PageIndicator* indicator = nullptr;
};

TEST_F(PageIndicatorTest, HighlightStandsAtTheCurrentPage) {
  EXPECT_EQ(Row(), "");  // nothing made in advance
  indicator->SetData(4);
  EXPECT_EQ(Row(), "Hnnn");
  indicator->SetPage(2);
  EXPECT_EQ(Row(), "nnHn");
  indicator->SetPage(3);
  EXPECT_EQ(Row(), "nnnH");
  indicator->SetPage(0);
  EXPECT_EQ(Row(), "Hnnn");
}

TEST_F(PageIndicatorTest, NewDataReusesTheDotsAndLaysThemOutInOrder) {
  indicator->SetData(5);
  indicator->SetPage(4);
  indicator->SetData(2);
  EXPECT_EQ(Row(), "Hn");
  indicator->SetData(5);
  EXPECT_EQ(Row(), "Hnnnn");
  // Two prototypes and five dots: the second row of five took the old dots back.
  EXPECT_EQ(row->ChildCount(), 7);

  indicator->SetPage(1);
  game.RunFrames(1);
  // The highlight is the second dot of the row: 20 + 10 units from the left edge.
  engine::SceneNode& highlight = *indicator->pageIndicator_HightLight;
  engine::Rect r = highlight.LocalRect();
  EXPECT_FLOAT_EQ(highlight.LocalPosition().x + r.x - row->LocalRect().x, 30);
}

}  // namespace
}  // namespace plumora::testing
