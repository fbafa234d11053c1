/*
 * Converts the GUI's enumerations between JSON and C++ through one shared codec driven by a table
 * per enumeration. A FieldCodec specialisation inherits NamedEnumField, whose functions search
 * EnumNames for the same type when reading, writing or listing the accepted names. Supporting
 * another enumeration therefore takes both a table and a FieldCodec specialisation.
 */
#pragma once
// Template values of the GUI's enumerations: their names ("Filled", "MiddleCenter") or Unity's
// numbers, so templates read well and a typo is an error that lists the names. The component
// headers declare these specialisations, so no file can bind one of these enumerations with the
// plain number codec by mistake.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/scene/field_codec.h"

namespace engine {

// Left undefined on purpose of the lookup: using the codec with an enumeration that has no table
// fails to compile.
template <class E>
struct EnumNames;

template <class E>
struct NamedEnumField {
  // The text is built on the first call and kept in a static, so the returned pointer stays valid
  // afterwards. For FontStyle it reads: one of "Normal", "Bold".
  static const char* Expected() {
    static const std::string text = [] {
      std::string list = "one of";
      bool first = true;
      for (auto& [value, name] : EnumNames<E>::values) {
        list += (first ? " \"" : ", \"") + std::string(name) + "\"";
        first = false;
      }
      return list;
    }();
    return text.c_str();
  }
  // Names must match exactly, including case, and numbers must be JSON integers equal to a listed
  // value, so 1.0 is refused. On failure `out` keeps what it held.
  static bool Read(const nlohmann::json& j, E& out, const CodecContext*) {
    for (auto& [value, name] : EnumNames<E>::values)
      if ((j.is_number_integer() && j.get<int>() == static_cast<int>(value)) ||
          (j.is_string() && j.get_ref<const std::string&>() == name)) {
        out = value;
        return true;
      }
    return false;
  }
  // A value absent from the table is written as its number, which Read would then refuse, so the
  // table has to list every value meant to survive a round trip.
  static nlohmann::json Write(E v, const CodecContext&) {
    for (auto& [value, name] : EnumNames<E>::values)
      if (value == v) return std::string(name);
    return static_cast<int>(v);
  }
};

// The array's length comes from the number of entries, so adding a row needs no count. Each
// literal arrives as a character pointer and is stored as a string_view, which owns nothing;
// string literals live long enough for that.
template <class E, class... Names>
constexpr auto NameTable(std::pair<E, Names>... entries) {
  return std::array<std::pair<E, std::string_view>, sizeof...(Names)>{std::pair<E, std::string_view>(entries)...};
}

// Row order sets the order of names in the error text. The accepted numbers come from the
// enumerators themselves, not from their position here.
template <>
struct EnumNames<ImageType> {
  static constexpr auto values = NameTable(std::pair{ImageType::Simple, "Simple"}, std::pair{ImageType::Sliced, "Sliced"},
                                           std::pair{ImageType::Filled, "Filled"});
};
template <>
struct EnumNames<FillMethod> {
  static constexpr auto values = NameTable(std::pair{FillMethod::Horizontal, "Horizontal"},
                                           std::pair{FillMethod::Vertical, "Vertical"},
                                           std::pair{FillMethod::Radial360, "Radial360"});
};
template <>
struct EnumNames<TextAnchor> {
  static constexpr auto values = NameTable(
      std::pair{TextAnchor::UpperLeft, "UpperLeft"}, std::pair{TextAnchor::UpperCenter, "UpperCenter"},
      std::pair{TextAnchor::UpperRight, "UpperRight"}, std::pair{TextAnchor::MiddleLeft, "MiddleLeft"},
      std::pair{TextAnchor::MiddleCenter, "MiddleCenter"}, std::pair{TextAnchor::MiddleRight, "MiddleRight"},
      std::pair{TextAnchor::LowerLeft, "LowerLeft"}, std::pair{TextAnchor::LowerCenter, "LowerCenter"},
      std::pair{TextAnchor::LowerRight, "LowerRight"});
};
template <>
struct EnumNames<FontStyle> {
  static constexpr auto values = NameTable(std::pair{FontStyle::Normal, "Normal"}, std::pair{FontStyle::Bold, "Bold"});
};
template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr auto values = NameTable(std::pair{HorizontalWrapMode::Wrap, "Wrap"},
                                           std::pair{HorizontalWrapMode::Overflow, "Overflow"});
};
template <>
struct EnumNames<VerticalWrapMode> {
  static constexpr auto values = NameTable(std::pair{VerticalWrapMode::Truncate, "Truncate"},
                                           std::pair{VerticalWrapMode::Overflow, "Overflow"});
};
template <>
struct EnumNames<RenderMode> {
  static constexpr auto values = NameTable(std::pair{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                           std::pair{RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"});
};
template <>
struct EnumNames<Transition> {
  static constexpr auto values =
      NameTable(std::pair{Transition::None, "None"}, std::pair{Transition::ColorTint, "ColorTint"});
};

// The inherited static functions are all the codec consists of. These are full specialisations, so
// they take precedence over any generic codec for the same type.
template <>
struct FieldCodec<ImageType, void> : NamedEnumField<ImageType> {};
template <>
struct FieldCodec<FillMethod, void> : NamedEnumField<FillMethod> {};
template <>
struct FieldCodec<TextAnchor, void> : NamedEnumField<TextAnchor> {};
template <>
struct FieldCodec<FontStyle, void> : NamedEnumField<FontStyle> {};
template <>
struct FieldCodec<HorizontalWrapMode, void> : NamedEnumField<HorizontalWrapMode> {};
template <>
struct FieldCodec<VerticalWrapMode, void> : NamedEnumField<VerticalWrapMode> {};
template <>
struct FieldCodec<RenderMode, void> : NamedEnumField<RenderMode> {};
template <>
struct FieldCodec<Transition, void> : NamedEnumField<Transition> {};

}  // namespace engine
