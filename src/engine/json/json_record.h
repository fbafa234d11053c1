#pragma once
// Records to JSON text and back, in the game's save format. A record lists its fields once, in
// declaration order, and gets a compact writer and a tolerant reader:
//
//   struct FruitData {
//     int fruitLevel = 1;
//     float posx = 0;
//     static constexpr auto JsonFields() {
//       return std::tuple(engine::JsonMember("fruitLevel", &FruitData::fruitLevel),
//                         engine::JsonMember("posx", &FruitData::posx));
//     }
//   };
//
// Writing: members in the listed order, no spaces; ints and enums as integers, bools, texts,
// floats and dates as json_text.h spells them, std::optional as null when empty, vectors as
// arrays, std::map<std::string, T> as objects, nested records as objects.
//
// Reading: members the record does not list are skipped, listed members that are absent keep
// what the record's constructor gave them (so an older text still loads after a field is added).
// A member of the wrong kind makes the whole text unreadable, with the path of the offending
// member in the error; the caller decides what to do with such a text. A null list or map reads
// as empty, a null optional as empty; null anywhere else is the wrong kind.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/json_text.h"

namespace engine {

// The parsed form a record is read from. Floats are parsed straight to 32 bits: going through a
// double first rounds twice and changes a few values.
using JsonTree = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Parses `text` as one JSON value; on failure says why in `error`.
std::optional<JsonTree> ParseJsonTree(std::string_view text, std::string& error);

template <class R, class M>
struct JsonField {
  std::string_view name;
  M R::*member;
};

template <class R, class M>
constexpr JsonField<R, M> JsonMember(std::string_view name, M R::*member) {
  return {name, member};
}

template <class T>
concept JsonRecord = requires { T::JsonFields(); };

// What a text read as: a value, nothing (an empty text or JSON null), or unreadable (`error` set).
template <class T>
struct JsonReadResult {
  std::optional<T> value;
  std::string error;
};

namespace detail {

// Where a read went wrong: the path is built outwards as the failure travels up ("[3].posx").
struct JsonReadError {
  std::string path;
  std::string problem;
};

bool JsonKindError(const JsonTree& found, std::string_view expected, JsonReadError& error);

template <class T, class Enable = void>
struct JsonCodec;

template <>
struct JsonCodec<bool> {
  static void Write(std::string& out, bool value) { out += value ? "true" : "false"; }
  static bool Read(const JsonTree& j, bool& out, JsonReadError& error) {
    if (!j.is_boolean()) return JsonKindError(j, "true or false", error);
    out = j.get<bool>();
    return true;
  }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Write(std::string& out, T value) { out += std::to_string(value); }
  static bool Read(const JsonTree& j, T& out, JsonReadError& error) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return OutOfRange(error);
      out = static_cast<T>(v);
      return true;
    }
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return OutOfRange(error);
      } else {
        if (v < 0) return OutOfRange(error);
      }
      out = static_cast<T>(v);
      return true;
    }
    return JsonKindError(j, "a whole number", error);
  }
  static bool OutOfRange(JsonReadError& error) {
    error.problem = "number out of range";
    return false;
  }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;
  static void Write(std::string& out, T value) { JsonCodec<Underlying>::Write(out, static_cast<Underlying>(value)); }
  static bool Read(const JsonTree& j, T& out, JsonReadError& error) {
    Underlying raw{};
    if (!JsonCodec<Underlying>::Read(j, raw, error)) return false;
    out = static_cast<T>(raw);
    return true;
  }
};

template <>
struct JsonCodec<float> {
  static void Write(std::string& out, float value) { AppendJsonFloat(out, value); }
  static bool Read(const JsonTree& j, float& out, JsonReadError& error);
};

template <>
struct JsonCodec<std::string> {
  static void Write(std::string& out, const std::string& value) { AppendJsonString(out, value); }
  static bool Read(const JsonTree& j, std::string& out, JsonReadError& error) {
    if (!j.is_string()) return JsonKindError(j, "a text", error);
    out = j.get_ref<const std::string&>();
    return true;
  }
};

template <>
struct JsonCodec<UtcTime> {
  static void Write(std::string& out, UtcTime value) {
    out += '"';
    out += FormatJsonDate(value);
    out += '"';
  }
  static bool Read(const JsonTree& j, UtcTime& out, JsonReadError& error);
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static void Write(std::string& out, const std::optional<T>& value) {
    if (value) JsonCodec<T>::Write(out, *value);
    else out += "null";
  }
  static bool Read(const JsonTree& j, std::optional<T>& out, JsonReadError& error) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    T value{};
    if (!JsonCodec<T>::Read(j, value, error)) return false;
    out = std::move(value);
    return true;
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static void Write(std::string& out, const std::vector<T>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      JsonCodec<T>::Write(out, list[i]);
    }
    out += ']';
  }
  static bool Read(const JsonTree& j, std::vector<T>& out, JsonReadError& error) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) return JsonKindError(j, "a list", error);
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T element{};
      if (!JsonCodec<T>::Read(j[i], element, error)) {
        error.path.insert(0, "[" + std::to_string(i) + "]");
        return false;
      }
      out.push_back(std::move(element));
    }
    return true;
  }
};

template <class T>
struct JsonCodec<std::map<std::string, T>> {
  static void Write(std::string& out, const std::map<std::string, T>& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
      if (!first) out += ',';
      first = false;
      AppendJsonString(out, key);
      out += ':';
      JsonCodec<T>::Write(out, value);
    }
    out += '}';
  }
  static bool Read(const JsonTree& j, std::map<std::string, T>& out, JsonReadError& error) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_object()) return JsonKindError(j, "an object", error);
    for (const auto& [key, item] : j.items()) {
      T value{};
      if (!JsonCodec<T>::Read(item, value, error)) {
        error.path.insert(0, "[\"" + key + "\"]");
        return false;
      }
      out.emplace(key, std::move(value));
    }
    return true;
  }
};

template <JsonRecord T>
struct JsonCodec<T> {
  static void Write(std::string& out, const T& record) {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, f.name);
            out += ':';
            using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
            JsonCodec<Member>::Write(out, record.*(f.member));
          };
          (one(field), ...);
        },
        T::JsonFields());
    out += '}';
  }
  static bool Read(const JsonTree& j, T& record, JsonReadError& error) {
    if (!j.is_object()) return JsonKindError(j, "an object", error);
    bool ok = true;
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            if (!ok) return;
            const auto found = j.find(f.name);
            if (found == j.end()) return;
            using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
            if (!JsonCodec<Member>::Read(*found, record.*(f.member), error)) {
              error.path.insert(0, "." + std::string(f.name));
              ok = false;
            }
          };
          (one(field), ...);
        },
        T::JsonFields());
    return ok;
  }
};

}  // namespace detail

template <class T>
std::string ToJson(const T& value) {
  std::string out;
  out.reserve(256);
  detail::JsonCodec<T>::Write(out, value);
  return out;
}

// Reads a value from a parsed tree; the result is nothing for null.
template <class T>
JsonReadResult<T> FromJsonTree(const JsonTree& tree) {
  JsonReadResult<T> result;
  if (tree.is_null()) return result;
  T value{};
  detail::JsonReadError error;
  if (!detail::JsonCodec<T>::Read(tree, value, error)) {
    result.error = "$" + error.path + ": " + error.problem;
    return result;
  }
  result.value = std::move(value);
  return result;
}

template <class T>
JsonReadResult<T> FromJson(std::string_view text) {
  if (text.empty()) return {};
  std::string error;
  std::optional<JsonTree> tree = ParseJsonTree(text, error);
  if (!tree) return {std::nullopt, "not JSON: " + error};
  return FromJsonTree<T>(*tree);
}

}  // namespace engine
