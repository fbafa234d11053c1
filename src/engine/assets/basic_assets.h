#pragma once
// The plain asset kinds: text, raw bytes and parsed JSON.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

// UTF-8 text; a byte-order mark at the start is dropped.
class TextAsset : public Asset {
 public:
  const std::string& Text() const { return text_; }

  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<TextAsset> Decode(const AssetFile& file, std::string& error);

 private:
  std::string text_;
};

// The bytes of a file as they are. ".bytes" and ".bin" come first; any other file of the path will do.
class BytesAsset : public Asset {
 public:
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<BytesAsset> Decode(const AssetFile& file, std::string& error);

 private:
  std::vector<uint8_t> bytes_;
};

// A parsed .json file. A syntax error fails the load with its line and column.
class JsonAsset : public Asset {
 public:
  const nlohmann::json& Json() const { return json_; }

  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<JsonAsset> Decode(const AssetFile& file, std::string& error);

 private:
  nlohmann::json json_;
};

}  // namespace engine
