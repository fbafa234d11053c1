#pragma once
// Makes the game's widgets known to object templates (calling again does nothing):
//
//   GRadioButton        gRadioButtonLoader, clickTrans, disTrans, grayMask, interactable, isAni,
//                       isSelected, isAwakeInit
//   GRadioButtonLoader  (none)
//   GSwitchButon        obj_TurnOn, obj_TurnOff, Button
//   G_ScreenDragInput   DragArea, isRaycast, dragLimit_X, dragLimit_Y
//   PageIndicator       trans_pointParent, hightLightPoint, normalPoint
//   GImage_SizeAdaptive scale, image, parent
//
// ChildPanelBase is abstract; each page class registers itself.
namespace plumora {

void RegisterWidgets();

}  // namespace plumora
