#pragma once
// Makes the components of the common popups and the red badges known to object templates:
//
//   RedpointNode             Subscribe (item numbers), RedpointGroup, CountText, CountTextPro
//   NotifyTriggerComponent   ItemType
//   Loading_RotateAnimation  rotateScale, speed
//
// Start-up calls it before any window template is read; calling it again does nothing, so the
// templates already read keep pointing at what they were built against.
namespace plumora {

void RegisterPopupComponents();

}  // namespace plumora
