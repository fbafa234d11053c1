#pragma once
// Makes the GUI's composite controls known to object templates, beside RegisterGuiComponents (call
// both; calling again does nothing). Properties carry Unity's camelCase names; enumerations take
// their names or Unity's numbers.
//
//   HorizontalLayoutGroup, VerticalLayoutGroup
//                      padding [left, right, top, bottom], childAlignment, spacing,
//                      childControlWidth, childControlHeight
//   GridLayoutGroup    padding, childAlignment, cellSize, spacing [x, y], constraint
//                      ("Flexible", "FixedColumnCount", "FixedRowCount"), constraintCount
//   ContentSizeFitter  horizontalFit, verticalFit ("Unconstrained", "PreferredSize")
//   ScrollRect         content, viewport, horizontal, vertical, movementType ("Unrestricted",
//                      "Elastic", "Clamped"), elasticity, inertia, decelerationRate
//   InputField         textComponent, placeholder, text, characterLimit, contentType ("Standard",
//                      "IntegerNumber", "DecimalNumber", "Alphanumeric")
namespace engine {

void RegisterGuiWidgets();

}  // namespace engine
