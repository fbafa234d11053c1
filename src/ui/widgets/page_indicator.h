#pragma once
// The row of page dots under a carousel: one highlighted dot among normal ones, the highlight
// standing at the current page. The dots are pooled clones of two template dots, placed under
// trans_pointParent (which usually lays them out with a HorizontalLayoutGroup); the dots in use
// are always its first children, in page order. Keep the template dots inactive (or outside the
// row) so that only the pooled dots show.
#include <memory>

#include "core/gobj_pool.h"
#include "engine/scene/component.h"

namespace plumora {

class PageIndicator : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> trans_pointParent;
  // The two template dots.
  engine::Ref<engine::SceneNode> hightLightPoint;
  engine::Ref<engine::SceneNode> normalPoint;
  // The highlighted dot in use.
  engine::Ref<engine::SceneNode> pageIndicator_HightLight;

  // Makes the two pools; no dot is made in advance.
  void Init();
  // A row of pageCount dots with the highlight at the start.
  void SetData(int pageCount);
  // Moves the highlight to `page` (from 0).
  void SetPage(int page);

  static void Register();

 private:
  std::unique_ptr<GObjPool_WithPopList<engine::SceneNode>> hightLightPool_;
  std::unique_ptr<GObjPool_WithPopList<engine::SceneNode>> normalPool_;
};

}  // namespace plumora
