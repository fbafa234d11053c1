#pragma once
// The base of everything Resources hands out, and the raw file a decoder turns into one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

// In a kind's list of extensions: any file of the asset path, whatever its extension.
inline constexpr std::string_view kAnyExtension = "*";

// The extension of a file name with its dot, as written: "Sounds/merge.wav" -> ".wav"; empty when
// there is none. The view points into `file`, so it lives as long as the name it was taken from.
std::string_view FileExtension(std::string_view file);

// One packaged file as read from the asset source.
struct AssetFile {
  std::string name;  // relative to the asset root, with its extension: "Sounds/merge.wav"
  std::vector<uint8_t> bytes;
  // Set when `bytes` is only the head of a longer file, for a kind that reads its head first (see
  // Resources): the whole file's size, and a read of the whole file for when it is wanted.
  uint64_t fullSize = 0;
  std::function<std::optional<std::vector<uint8_t>>()> readFull = {};

  bool IsHead() const { return static_cast<bool>(readFull); }

  std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
  // The file name without its folder and extension: "Atlas/Item/金砖2.png" -> "金砖2".
  std::string_view Stem() const;
  // The extension with its dot, as written: ".png"; empty when there is none.
  std::string_view Extension() const;
};

// A loaded asset. Resources keeps only a weak reference, so an asset lives as long as someone holds
// it; Resources::UnloadAsset marks it destroyed for every holder at once.
class Asset : public Object {
 public:
  // The asset path it was loaded from, without extension: "Sounds/merge".
  const std::string& Path() const { return path_; }

 private:
  friend class Resources;
  std::string path_;
};

}  // namespace engine
