#pragma once
// Compact JSON objects for services that want plain ASCII on the wire: members in the order they
// are added, no white space, and every character outside printable ASCII (below 32, above 126)
// written as \uXXXX with upper-case hex digits, characters beyond the BMP as their UTF-16
// surrogate pair. Quote and backslash are escaped as \" and \\. Bytes that are not UTF-8 are
// written as U+FFFD, so the text stays valid whatever a name holds.
//
//   JsonAsciiObject body;
//   body.Add("UserID", id).Add("Score", 120).Add("inputs", JsonAsciiObject().Add("image2", block));
//   std::string text = body.Text();   // {"UserID":"...","Score":120,"inputs":{"image2":"..."}}
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

void AppendAsciiJsonString(std::string& out, std::string_view utf8);

class JsonAsciiObject {
 public:
  JsonAsciiObject& Add(std::string_view key, std::string_view text);
  JsonAsciiObject& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
  JsonAsciiObject& Add(std::string_view key, int64_t number);
  JsonAsciiObject& Add(std::string_view key, int number) { return Add(key, static_cast<int64_t>(number)); }
  JsonAsciiObject& Add(std::string_view key, const JsonAsciiObject& object);

  std::string Text() const { return "{" + members_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string members_;
};

}  // namespace engine
