/*
 * Ties the property names used in object templates to the C++ members of the canvas components,
 * and enters each type in the global registry. RegisterGuiComponents is the way in: its first call
 * runs RegisterAll, which gives the registry a binding function for each type that has properties.
 * Plain members are bound by member pointer, while a value that needs work when it is assigned is
 * bound through a getter and a setter.
 */
#include "engine/gui/gui_components.h"

#include "engine/gui/button.h"
#include "engine/gui/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/enum_codecs.h"
#include "engine/gui/image.h"
#include "engine/gui/mask.h"
#include "engine/gui/text.h"
#include "engine/scene/component_registry.h"

namespace engine {
namespace {

// Shared by Image and Text. The address of an inherited member points into Graphic, the class that
// declares it, hence the casts. The cross-fade tint has no property here, so a template carries
// only the base colour.
template <class T>
void GraphicFields(ComponentBinder<T>& b) {
  // Members of the base class, seen as members of T so the binder can take them.
  b.Field("color", static_cast<Color T::*>(&T::color))
      .Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
}

void RegisterAll(ComponentRegistry& r) {
  r.Register<Camera>("Camera", [](ComponentBinder<Camera>& b) {
    b.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
  });
  r.Register<Canvas>("Canvas", [](ComponentBinder<Canvas>& b) {
    b.Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
  });
  r.Register<CanvasScaler>("CanvasScaler", [](ComponentBinder<CanvasScaler>& b) {
    b.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  });
  r.Register<CanvasGroup>("CanvasGroup", [](ComponentBinder<CanvasGroup>& b) {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  });
  r.Register<Image>("Image", [](ComponentBinder<Image>& b) {
    GraphicFields(b);
    // Assigning this property runs SetSpritePath, so the lookup and its warning happen as the
    // value is applied; a plain field would store a string and load nothing.
    b.Property<std::string>("sprite", &Image::SpriteReference, &Image::SetSpritePath)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillCenter", &Image::fillCenter)
        .Field("preserveAspect", &Image::preserveAspect);
  });
  r.Register<Text>("Text", [](ComponentBinder<Text>& b) {
    GraphicFields(b);
    // The string goes through its accessors, while the settings after it are public members
    // written directly, with no setter told of the change.
    b.Property<std::string>("text", &Text::text, &Text::SetText)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("supportRichText", &Text::supportRichText)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  });
  r.Register<Button>("Button", [](ComponentBinder<Button>& b) {
    b.Field("interactable", &Button::interactable)
        .Field("transition", &Button::transition)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("highlightedColor", &Button::highlightedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
  });
  r.Register<Mask>("Mask", [](ComponentBinder<Mask>& b) { b.Field("showMaskGraphic", &Mask::showMaskGraphic); });
  // Without a binding function the type can still be named in a template, but it has no properties
  // to set.
  r.Register<RectMask2D>("RectMask2D");
}

}  // namespace

// The static's initialiser runs on the first call only, even when two threads arrive together, as
// C++ guarantees for function-local statics. If it threw, the static would stay unset and the next
// call would try again.
void RegisterGuiComponents() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    RegisterAll(ComponentRegistry::Global());
    return true;
  }();
  (void)registered;
}

}  // namespace engine
