/*
 * Turns the contents of one file into a text, byte or JSON asset. The loader tries each Extensions
 * list in order and passes the file it picked to Decode. Text and bytes accept whatever they are
 * given, while a JSON syntax error yields null with the reason in the error string.
 */
#include "engine/assets/basic_assets.h"

namespace engine {
namespace {

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // substr clamps its length, so a text shorter than three bytes simply compares unequal and is
  // returned whole.
  return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

}  // namespace

std::span<const std::string_view> TextAsset::Extensions() {
  static constexpr std::array<std::string_view, 4> kExtensions{".txt", ".json", ".csv", ".xml"};
  return kExtensions;
}

std::shared_ptr<TextAsset> TextAsset::Decode(const AssetFile& file, std::string&) {
  auto asset = std::make_shared<TextAsset>();
  asset->text_ = WithoutByteOrderMark(file.Text());
  return asset;
}

std::span<const std::string_view> BytesAsset::Extensions() {
  // The wildcard has to stay last: the lookup takes the first extension that matches.
  static constexpr std::array<std::string_view, 3> kExtensions{".bytes", ".bin", kAnyExtension};
  return kExtensions;
}

std::shared_ptr<BytesAsset> BytesAsset::Decode(const AssetFile& file, std::string&) {
  auto asset = std::make_shared<BytesAsset>();
  asset->bytes_ = file.bytes;
  return asset;
}

std::span<const std::string_view> JsonAsset::Extensions() {
  static constexpr std::array<std::string_view, 1> kExtensions{".json"};
  return kExtensions;
}

std::shared_ptr<JsonAsset> JsonAsset::Decode(const AssetFile& file, std::string& error) {
  auto asset = std::make_shared<JsonAsset>();
  try {
    asset->json_ = nlohmann::json::parse(file.Text());
  } catch (const nlohmann::json::exception& e) {
    // nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...";
    // the bracketed id means nothing to whoever edits the file.
    std::string_view message = e.what();
    if (size_t close = message.find("] "); message.starts_with("[json.exception.") && close != message.npos)
      message.remove_prefix(close + 2);
    // Copied here because the view points into the exception, which ends with this handler.
    error = std::string(message);
    return nullptr;
  }
  return asset;
}

}  // namespace engine
