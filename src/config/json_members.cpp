/*
 * Checks and converts the members of one JSON object, keeping the first failure as a readable
 * message. Typed reads go through Member, which finds the value and checks its kind, and whole
 * numbers go on to WholeNumber for their range. Object and ObjectArray build nested readers that
 * write to the same error string with a longer path prefix, so a failure deep inside also stops
 * the outer reader. That string is the only failure state: while it is empty, reading goes on.
 */
#include "config/json_members.h"

#include <cmath>

#include "engine/scene/field_codec.h"

namespace plumora {
namespace {

// Plain functions, so that Member can take them as function pointers.
bool IsNumber(const nlohmann::json& v) { return v.is_number(); }
bool IsText(const nlohmann::json& v) { return v.is_string(); }
bool IsBool(const nlohmann::json& v) { return v.is_boolean(); }
bool IsObject(const nlohmann::json& v) { return v.is_object(); }
bool IsArray(const nlohmann::json& v) { return v.is_array(); }

}  // namespace

// The library's three number types share one wording, as the difference means nothing in a message
// about kinds.
std::string_view KindOf(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "not a JSON value";
  }
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // The message reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...";
    // the bracketed id means nothing to whoever edits the file.
    std::string_view message = e.what();
    if (size_t close = message.find("] "); message.starts_with("[json.exception.") && close != message.npos)
      message.remove_prefix(close + 2);
    // `message` is a view into the exception's own text, so it is copied before the handler ends.
    error = "not valid JSON: " + std::string(message);
    return std::nullopt;
  }
}

JsonMembers::JsonMembers(const nlohmann::json& object, std::string& error, std::string where, std::string prefix)
    : object_(object), error_(error), where_(std::move(where)), prefix_(std::move(prefix)) {
  // An error already in the string is kept, so the first failure is the one reported.
  if (error_.empty() && !object_.is_object())
    error_ = where_ + ": must be an object, is " + std::string(KindOf(object_));
}

// Returns false in every case, so a reader can return it directly or end an && chain with it.
// Later failures do not overwrite the first.
bool JsonMembers::Fail(std::string_view member, std::string_view problem) {
  if (error_.empty()) error_ = where_ + ", member \"" + prefix_ + std::string(member) + "\": " + std::string(problem);
  return false;
}

const nlohmann::json* JsonMembers::Member(std::string_view member, bool (*isKind)(const nlohmann::json&),
                                          std::string_view kind) {
  if (!Ok()) return nullptr;
  auto it = object_.find(member);
  if (it == object_.end()) {
    Fail(member, "is missing");
    return nullptr;
  }
  if (!isKind(*it)) {
    Fail(member, "must be " + std::string(kind) + ", is " + std::string(KindOf(*it)));
    return nullptr;
  }
  return &*it;
}

// Writes `out` only on success. `high` must not be negative, since it is compared as an unsigned
// value below.
bool JsonMembers::WholeNumber(std::string_view member, const nlohmann::json& value, int64_t low, int64_t high,
                              int64_t& out) {
  // Designers' tools sometimes write 3 as 3.0; that is still a whole number.
  if (value.is_number_float()) {
    double d = value.get<double>();
    // 3.0 passes and becomes 3, while 3.5 differs from its floor and fails.
    if (d != std::floor(d) || d < static_cast<double>(low) || d > static_cast<double>(high))
      return Fail(member, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                              ", is " + value.dump());
    out = static_cast<int64_t>(d);
    return true;
  }
  // Parsed non-negative integers are stored as unsigned. They are compared as such before the
  // conversion to int64_t, where a value above its maximum would turn negative. For an Int,
  // 3000000000 stops here, being above 2147483647.
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high))
    return Fail(member, "is too large, " + value.dump());
  int64_t v = value.get<int64_t>();
  if (v < low || v > high)
    return Fail(member, "must be from " + std::to_string(low) + " to " + std::to_string(high) + ", is " + value.dump());
  out = v;
  return true;
}

bool JsonMembers::Int(std::string_view member, int& out) {
  const nlohmann::json* value = Member(member, IsNumber, "a number");
  int64_t v = 0;
  if (!value || !WholeNumber(member, *value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
    return false;
  // The range check above makes this narrowing lossless.
  out = static_cast<int>(v);
  return true;
}

// `out` goes straight to WholeNumber, which leaves it alone on failure.
bool JsonMembers::Int64(std::string_view member, int64_t& out) {
  const nlohmann::json* value = Member(member, IsNumber, "a number");
  return value &&
         WholeNumber(member, *value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out);
}

bool JsonMembers::OptionalInt64(std::string_view member, std::optional<int64_t>& out) {
  if (!Ok()) return false;
  auto it = object_.find(member);
  // find is used in place of Member because Member would report an absent value as an error.
  if (it == object_.end() || it->is_null()) {
    out.reset();
    return true;
  }
  int64_t v = 0;
  if (!Int64(member, v)) return false;
  out = v;
  return true;
}

// Accepts whole numbers too, so 1 and 1.0 read alike.
bool JsonMembers::Float(std::string_view member, float& out) {
  const nlohmann::json* value = Member(member, IsNumber, "a number");
  if (!value) return false;
  out = value->get<float>();
  return true;
}

bool JsonMembers::Bool(std::string_view member, bool& out) {
  const nlohmann::json* value = Member(member, IsBool, "a boolean");
  if (!value) return false;
  out = value->get<bool>();
  return true;
}

bool JsonMembers::Text(std::string_view member, std::string& out) {
  const nlohmann::json* value = Member(member, IsText, "a text");
  if (!value) return false;
  out = value->get<std::string>();
  return true;
}

bool JsonMembers::IntArray(std::string_view member, std::vector<int>& out) {
  const nlohmann::json* value = Member(member, IsArray, "an array");
  if (!value) return false;
  // Collected apart from `out`, which therefore keeps its old content when an element fails.
  std::vector<int> values;
  values.reserve(value->size());
  for (size_t i = 0; i < value->size(); ++i) {
    const nlohmann::json& element = (*value)[i];
    // Names the element in messages: a text in second place of "ids" is reported as member
    // "ids[1]".
    std::string path = std::string(member) + "[" + std::to_string(i) + "]";
    int64_t v = 0;
    if (!element.is_number()) return Fail(path, "must be a number, is " + std::string(KindOf(element)));
    if (!WholeNumber(path, element, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) return false;
    values.push_back(static_cast<int>(v));
  }
  out = std::move(values);
  return true;
}

bool JsonMembers::Color(std::string_view member, engine::Color& out) {
  using Codec = engine::FieldCodec<engine::Color>;
  if (!Ok()) return false;
  auto it = object_.find(member);
  if (it == object_.end()) return Fail(member, "is missing");
  // The codec decides which forms are a colour, so there is no single kind that Member could check
  // for.
  if (!Codec::Read(*it, out, nullptr))
    return Fail(member, "must be " + std::string(Codec::Expected()) + ", is " + it->dump());
  return true;
}

bool JsonMembers::Object(std::string_view member, const std::function<void(JsonMembers&)>& read) {
  const nlohmann::json* value = Member(member, IsObject, "an object");
  if (!value) return false;
  // The prefix grows by one step per level: inside "cover" a missing "atlas" is reported as
  // "cover.atlas".
  JsonMembers nested(*value, error_, where_, prefix_ + std::string(member) + ".");
  read(nested);
  // The nested reader shares error_, so Ok() here also covers what `read` found.
  return Ok();
}

bool JsonMembers::ObjectArray(std::string_view member, const std::function<void(JsonMembers&)>& read) {
  const nlohmann::json* value = Member(member, IsArray, "an array");
  if (!value) return false;
  // Ends at the first element that fails. An empty array succeeds without calling `read`.
  for (size_t i = 0; i < value->size() && Ok(); ++i) {
    std::string path = prefix_ + std::string(member) + "[" + std::to_string(i) + "]";
    const nlohmann::json& element = (*value)[i];
    // Checked here so that the message names the element; the nested constructor would give only
    // `where`. Fail adds prefix_ itself, so it gets the path without it.
    if (!element.is_object())
      return Fail(std::string(member) + "[" + std::to_string(i) + "]",
                  "must be an object, is " + std::string(KindOf(element)));
    JsonMembers nested(element, error_, where_, path + ".");
    read(nested);
  }
  return Ok();
}

}  // namespace plumora
