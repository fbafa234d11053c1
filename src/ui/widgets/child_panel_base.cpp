/*
 * Runs a page's set-up and its show and hide hooks, and keeps the list of its sub-pages, which are
 * not switched along with it.
 */
#include "ui/widgets/child_panel_base.h"

#include <algorithm>

#include "engine/gui/layout_group.h"

namespace plumora {

void ChildPanelBase::Init() {
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Node());
  rectTransform = &Node();
  OnInit();
}

void ChildPanelBase::Show(bool show) {
  // The hook comes before the switch, so OnShow and OnHide still see the old isShow.
  if (show)
    OnShow();
  else
    OnHide();
  SetActive(show);
}

void ChildPanelBase::SetActive(bool show) {
  isShow = show;
  Node().SetActive(show);
}

void ChildPanelBase::AddChildPanel(ChildPanelBase* panel) {
  if (!panel || std::find(childPanels.begin(), childPanels.end(), panel) != childPanels.end()) return;
  childPanels.emplace_back(panel);
}

void ChildPanelBase::RemoveChildPanel(ChildPanelBase* panel) {
  // Empty refs go in the same pass.
  std::erase_if(childPanels, [panel](const engine::Ref<ChildPanelBase>& p) { return !p || p == panel; });
}

}  // namespace plumora
