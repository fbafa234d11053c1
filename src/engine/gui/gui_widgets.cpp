/*
 * Makes the layout groups, the size fitter, the scroll view and the input field available to
 * templates. The first part teaches the field codecs the value types these components use: four
 * enumerations by name table and RectOffset as a JSON array. RegisterAll then binds each
 * component's members, and the binder relies on those codecs to turn JSON into member values and
 * back. The codecs therefore have to stand above the registrations that use them.
 */
#include "engine/gui/gui_widgets.h"

#include "engine/gui/enum_codecs.h"
#include "engine/gui/input_field.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/scroll_rect.h"
#include "engine/scene/component_registry.h"

namespace engine {

// Name tables for the enumerations. The strings are what templates contain, so renaming one breaks
// the templates that use it, and a new enumerator needs a pair here before it can be written by
// name.
template <>
struct EnumNames<GridConstraint> {
  static constexpr auto values = NameTable(std::pair{GridConstraint::Flexible, "Flexible"},
                                           std::pair{GridConstraint::FixedColumnCount, "FixedColumnCount"},
                                           std::pair{GridConstraint::FixedRowCount, "FixedRowCount"});
};
template <>
struct EnumNames<FitMode> {
  static constexpr auto values = NameTable(std::pair{FitMode::Unconstrained, "Unconstrained"},
                                           std::pair{FitMode::PreferredSize, "PreferredSize"});
};
template <>
struct EnumNames<MovementType> {
  static constexpr auto values = NameTable(std::pair{MovementType::Unrestricted, "Unrestricted"},
                                           std::pair{MovementType::Elastic, "Elastic"},
                                           std::pair{MovementType::Clamped, "Clamped"});
};
template <>
struct EnumNames<ContentType> {
  static constexpr auto values = NameTable(
      std::pair{ContentType::Standard, "Standard"}, std::pair{ContentType::IntegerNumber, "IntegerNumber"},
      std::pair{ContentType::DecimalNumber, "DecimalNumber"}, std::pair{ContentType::Alphanumeric, "Alphanumeric"});
};

// These specialisations send each enumeration to the name-based codec, which takes its strings
// from the EnumNames table above. They must be declared before a binding first needs the codec,
// since C++ does not allow a template to be specialised after it has been instantiated for the
// same type.
template <>
struct FieldCodec<GridConstraint, void> : NamedEnumField<GridConstraint> {};
template <>
struct FieldCodec<FitMode, void> : NamedEnumField<FitMode> {};
template <>
struct FieldCodec<MovementType, void> : NamedEnumField<MovementType> {};
template <>
struct FieldCodec<ContentType, void> : NamedEnumField<ContentType> {};

// Stores padding as four numbers without keys, so their order is the whole format: [8, 8, 4, 0]
// means 8 left, 8 right, 4 on top and 0 at the bottom.
template <>
struct FieldCodec<RectOffset, void> {
  static const char* Expected() { return "[left, right, top, bottom]"; }
  static bool Read(const nlohmann::json& j, RectOffset& out, const CodecContext*) {
    // Everything is checked before `out` is touched, so a rejected value leaves the old padding
    // whole. Integers and fractions both count as numbers; three entries, or a string among four,
    // fail.
    if (!j.is_array() || j.size() != 4) return false;
    for (auto& e : j)
      if (!e.is_number()) return false;
    // The braces pass the values by position whereas Write picks members by name, so the two agree
    // only while RectOffset takes left, right, top, bottom in this order.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    return true;
  }
  // A braced list of plain numbers becomes a JSON array, the shape Read accepts.
  static nlohmann::json Write(const RectOffset& v, const CodecContext&) { return {v.left, v.right, v.top, v.bottom}; }
};

namespace {

template <class T>
void LayoutGroupFields(ComponentBinder<T>& b) {
  // Members of the base class, seen as members of T so the binder can take them.
  b.Field("padding", static_cast<RectOffset T::*>(&T::padding))
      .Field("childAlignment", static_cast<TextAnchor T::*>(&T::childAlignment));
}

// Fields common to the horizontal and the vertical group, whose spacing is a single float. The
// instantiated function is itself the binding function, so no lambda is needed.
template <class T>
void RowFields(ComponentBinder<T>& b) {
  LayoutGroupFields(b);
  b.Field("spacing", static_cast<float T::*>(&T::spacing))
      .Field("childControlWidth", static_cast<bool T::*>(&T::childControlWidth))
      .Field("childControlHeight", static_cast<bool T::*>(&T::childControlHeight));
}

void RegisterAll(ComponentRegistry& r) {
  r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", RowFields<HorizontalLayoutGroup>);
  r.Register<VerticalLayoutGroup>("VerticalLayoutGroup", RowFields<VerticalLayoutGroup>);
  r.Register<GridLayoutGroup>("GridLayoutGroup", [](ComponentBinder<GridLayoutGroup>& b) {
    LayoutGroupFields(b);
    // The grid takes only the shared base fields and binds its own spacing, which has a value per
    // axis and so does not fit RowFields.
    b.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
  });
  r.Register<ContentSizeFitter>("ContentSizeFitter", [](ComponentBinder<ContentSizeFitter>& b) {
    b.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
  });
  r.Register<ScrollRect>("ScrollRect", [](ComponentBinder<ScrollRect>& b) {
    b.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
  });
  r.Register<InputField>("InputField", [](ComponentBinder<InputField>& b) {
    // The text is set through SetText rather than written into a member, so a template value takes
    // the same route as one set from code.
    b.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Property<std::string>("text", &InputField::text, &InputField::SetText)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType);
  });
}

}  // namespace

// This has its own once-only static, separate from the one in RegisterGuiComponents, so the two
// functions can be called in either order.
void RegisterGuiWidgets() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    RegisterAll(ComponentRegistry::Global());
    return true;
  }();
  (void)registered;
}

}  // namespace engine
