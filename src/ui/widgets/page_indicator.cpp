/*
 * Builds the row of dots from two pools and shows the current page by moving the highlighted dot
 * among its siblings. Init must come before SetData, which returns the dots in use and takes a new
 * row; SetPage then changes only the highlight's sibling index.
 */
#include "ui/widgets/page_indicator.h"

#include "engine/app/log.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void PageIndicator::Init() {
  if (!trans_pointParent || !hightLightPoint || !normalPoint) {
    engine::Log::Error("PageIndicator on '{}' needs trans_pointParent, hightLightPoint and normalPoint", Node().Path());
    return;
  }
  hightLightPool_ = std::make_unique<GObjPool_WithPopList<engine::SceneNode>>(*trans_pointParent, *hightLightPoint, 0);
  normalPool_ = std::make_unique<GObjPool_WithPopList<engine::SceneNode>>(*trans_pointParent, *normalPoint, 0);
}

void PageIndicator::SetData(int pageCount) {
  if (!hightLightPool_ || !normalPool_) {
    engine::Log::Error("PageIndicator on '{}': SetData before Init", Node().Path());
    return;
  }
  hightLightPool_->RecycleOutlist();
  normalPool_->RecycleOutlist();
  pageIndicator_HightLight = hightLightPool_->GetObj();
  // Counts from 1 because the highlight is one of the dots: 5 pages take 4 normal ones.
  for (int i = 1; i < pageCount; ++i)
    if (engine::SceneNode* dot = normalPool_->GetObj()) dot->SetAsFirstSibling();
  // Moved last, so it lands at index 0, ahead of the normal dots.
  if (pageIndicator_HightLight) pageIndicator_HightLight->SetAsFirstSibling();
}

void PageIndicator::SetPage(int page) {
  if (pageIndicator_HightLight) pageIndicator_HightLight->SetSiblingIndex(page);
}

void PageIndicator::Register() {
  engine::ComponentRegistry::Global().Register<PageIndicator>("PageIndicator", [](engine::ComponentBinder<PageIndicator>& b) {
    b.Field("trans_pointParent", &PageIndicator::trans_pointParent)
        .Field("hightLightPoint", &PageIndicator::hightLightPoint)
        .Field("normalPoint", &PageIndicator::normalPoint);
  });
}

}  // namespace plumora
