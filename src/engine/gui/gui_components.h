#pragma once
// Makes the GUI's components known to object templates, with their properties under Unity's
// camelCase names; enumerations take their names or Unity's numbers. Registration is an explicit call from the engine's start-up rather than static
// initialisers, which the linker drops from a static library. Calling it again does nothing.
//
//   Camera        orthographicSize, backgroundColor
//   Canvas        renderMode, worldCamera, sortingLayerName, sortingOrder, overrideSorting
//   CanvasScaler  referenceResolution, matchWidthOrHeight
//   CanvasGroup   alpha, interactable, blocksRaycasts, ignoreParentGroups
//   Image         color, raycastTarget, sprite (asset path), imageType (a component's "type" is its
//                 type name in templates), fillMethod, fillAmount, fillOrigin, fillClockwise,
//                 fillCenter, preserveAspect
//   Text          color, raycastTarget, text, fontSize, fontStyle, alignment, lineSpacing,
//                 horizontalOverflow, verticalOverflow, supportRichText, resizeTextForBestFit,
//                 resizeTextMinSize, resizeTextMaxSize
//   Button        interactable, transition, targetGraphic, normalColor, highlightedColor,
//                 pressedColor, disabledColor
//   Mask          showMaskGraphic
//   RectMask2D    (none)
namespace engine {

void RegisterGuiComponents();

}  // namespace engine
