/*
 * Fits each newly placed skin to the width of its ring cell. AfterLoad lets the base loader
 * finish, then compares the two widths and scales the visual.
 */
#include "skins/next_circle_loader.h"

#include "engine/scene/component_registry.h"

namespace plumora {

void NextCircleLoader::AfterLoad(engine::SceneNode& instance) {
  SkinLoader::AfterLoad(instance);
  engine::SceneNode* parent = trans_LoadParent ? trans_LoadParent.Get() : &Node();
  if (!parent_Trans_Load_Rect) parent_Trans_Load_Rect = parent->LocalRect();
  tempObj_Rect = instance.LocalRect();
  // A visual without width cannot be fitted; it keeps its own size.
  if (tempObj_Rect->width <= 0) return;
  // A cell 100 wide and a visual 200 wide give 0.5. Using it for x and y keeps the proportions, so
  // the height is not fitted.
  float scale = parent_Trans_Load_Rect->width / tempObj_Rect->width;
  instance.SetLocalScale({scale, scale, 1});
}

void NextCircleLoader::Register() {
  engine::ComponentRegistry::Global().Register<NextCircleLoader>(
      "NextCircleLoader", [](engine::ComponentBinder<NextCircleLoader>& b) {
        // These members are inherited, so their pointers carry the base class's type; the casts
        // make them pointers into this class.
        b.Field("skin_Type", static_cast<SkinType NextCircleLoader::*>(&NextCircleLoader::skin_Type))
            .Field("img_Show", static_cast<engine::Ref<engine::Image> NextCircleLoader::*>(&NextCircleLoader::img_Show))
            .Field("trans_LoadParent",
                   static_cast<engine::Ref<engine::SceneNode> NextCircleLoader::*>(&NextCircleLoader::trans_LoadParent));
      });
}

}  // namespace plumora
