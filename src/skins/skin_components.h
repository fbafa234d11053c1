#pragma once
// Makes the skin loaders known to object templates: SkinLoader and NextCircleLoader, with their
// skin_Type, img_Show and trans_LoadParent. Calling it again does nothing.
namespace plumora {

void RegisterSkinComponents();

}  // namespace plumora
