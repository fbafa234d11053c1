#pragma once
// Makes the screen framework's components known to object templates: the engine's Animator,
// SG_BtnScale (with the Button's properties and its own m_ fields), UIAdaptor and OverdrawHelper.
// Calling it again does nothing.
namespace plumora {

void RegisterUiComponents();

}  // namespace plumora
