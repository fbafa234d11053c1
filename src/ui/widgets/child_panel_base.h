#pragma once
// A page inside a window (a tab's content, a step of a dialog) that the window shows and hides as
// the player switches pages. The window calls Init once, Refresh whenever the page's data changes
// and Show to switch it; a page may hold sub-pages of its own. Pages are plain pages: none of
// ours slides down from the top of the screen, so the pull-down variant is not built.
#include <vector>

#include "engine/scene/component.h"

namespace plumora {

class ChildPanelBase : public engine::Component {
 public:
  engine::SceneNode* rectTransform = nullptr;
  bool isShow = false;
  std::vector<engine::Ref<ChildPanelBase>> childPanels;

  // Brings the page's layout up to date, remembers its rect, then OnInit.
  void Init();
  void Refresh() { OnRefresh(); }
  // Gives back what the page borrowed (pooled rows and the like).
  virtual void Recycle() {}
  // OnShow or OnHide, then the page's object on or off.
  void Show(bool show);
  void SetActive(bool show);

  void AddChildPanel(ChildPanelBase* panel);
  void RemoveChildPanel(ChildPanelBase* panel);
  // The first sub-page of type T; null when there is none.
  template <class T>
  T* GetChildPanel() const {
    for (auto& panel : childPanels)
      if (auto* t = dynamic_cast<T*>(panel.Get())) return t;
    return nullptr;
  }

 protected:
  ChildPanelBase() = default;

  virtual void OnInit() = 0;
  virtual void OnRefresh() = 0;
  virtual void OnShow() {}
  virtual void OnHide() {}
};

}  // namespace plumora
