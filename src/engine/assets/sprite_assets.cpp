/*
 * Decodes PNG files into sprites, either one per asset or a whole folder as an atlas. For an
 * atlas, DecodeFolder sorts the files into pictures and settings, decodes the pictures in
 * parallel, gathers the results on the calling thread and applies the settings last. One bad
 * picture or setting fails the whole atlas, so callers do not get a partly filled one.
 */
#include "engine/assets/sprite_assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/assets/basic_assets.h"
#include "engine/platform/worker_threads.h"

namespace engine {
namespace {

constexpr std::string_view kAtlasSettings = "atlas.json";

std::shared_ptr<Sprite> DecodeSprite(const AssetFile& file, std::string& error) {
  std::shared_ptr<Bitmap> bitmap = OpenPng(file.bytes, file.name, &error);
  if (!bitmap) return nullptr;
  return Sprite::FromBitmap(std::move(bitmap), std::string(file.Stem()));
}

// Fills the span only from an array of exactly its length. A failure halfway leaves earlier
// elements written, so callers read into a local array and copy to the sprite after success.
bool ReadNumbers(const nlohmann::json& value, std::span<float> out) {
  if (!value.is_array() || value.size() != out.size()) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

// Applies atlas.json to the sprites; false with `error` ("file: /name/key: reason") when it names
// a sprite the folder lacks or holds a value that cannot be right.
bool ApplySettings(const AssetFile& file, std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& sprites,
                   std::string& error) {
  // Kept apart from the caller's error so that the file name can be put in front of it.
  std::string parseError;
  std::shared_ptr<JsonAsset> json = JsonAsset::Decode(file, parseError);
  // Returns false so that each check can set the error and leave in one statement.
  auto fail = [&](const std::string& at, std::string_view reason) {
    error = fmt::format("{}: {}: {}", file.name, at, reason);
    return false;
  };
  if (!json) {
    error = fmt::format("{}: {}", file.name, parseError);
    return false;
  }
  if (!json->Json().is_object()) return fail("/", "expected an object of sprite names");
  for (auto& [name, settings] : json->Json().items()) {
    std::string at = "/" + name;
    auto sprite = sprites.find(name);
    if (sprite == sprites.end()) return fail(at, fmt::format("the atlas has no picture '{}.png'", name));
    if (!settings.is_object()) return fail(at, "expected an object with pivot and border");
    // This is the sprite held by the atlas map, so changes land there directly. Entries applied
    // before a later error stay changed, which is harmless because DecodeFolder then drops the
    // atlas.
    Sprite& s = *sprite->second;
    for (auto& [key, value] : settings.items()) {
      if (key == "pivot") {
        std::array<float, 2> pivot{};
        if (!ReadNumbers(value, pivot)) return fail(at + "/pivot", "expected [x, y]");
        s.pivot = {pivot[0], pivot[1]};
      } else if (key == "border") {
        std::array<float, 4> b{};  // left, bottom, right, top
        if (!ReadNumbers(value, b)) return fail(at + "/border", "expected [left, bottom, right, top]");
        // Opposite borders are summed because they share one axis: on a picture 48 wide, 24 and 24
        // just fit, while 24 and 25 are refused.
        if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > s.width || b[1] + b[3] > s.height)
          return fail(at + "/border", fmt::format("borders must be positive and fit the {}x{} picture", s.width,
                                                  s.height));
        s.borderLeft = b[0];
        s.borderBottom = b[1];
        s.borderRight = b[2];
        s.borderTop = b[3];
      } else {
        return fail(at + "/" + key, "unknown key; expected pivot or border");
      }
    }
  }
  return true;
}

// Runs decode(0) .. decode(count - 1) on a few threads: an atlas is dozens of independent PNGs, and
// inflating them one after the other is most of the time a menu takes to appear.
void DecodeEach(size_t count, const std::function<void(size_t)>& decode) {
  constexpr size_t kMaxThreads = 8;
  // The calling thread counts as one of these. With 12 workers, 40 pictures get 8 threads and 3
  // pictures get 3; with no workers the caller does everything alone.
  const size_t threads = std::min({count, kMaxThreads, std::max<size_t>(1, WorkerThreads())});
  std::atomic<size_t> next = 0;
  auto work = [&] {
    // The atomic increment gives each index to exactly one thread, and a thread busy with a large
    // picture just takes fewer of them.
    for (size_t i = next++; i < count; i = next++) decode(i);
  };
  // Declared after the counter and the lambda so it is destroyed first: jthread joins in its
  // destructor, so the helpers finish before what they reference goes, and all decoding is done on
  // return.
  std::vector<std::jthread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
}

}  // namespace

std::span<const std::string_view> SpriteAsset::Extensions() {
  static constexpr std::array<std::string_view, 1> kExtensions{".png"};
  return kExtensions;
}

std::shared_ptr<SpriteAsset> SpriteAsset::Decode(const AssetFile& file, std::string& error) {
  auto asset = std::make_shared<SpriteAsset>();
  if (!(asset->sprite_ = DecodeSprite(file, error))) return nullptr;
  return asset;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
  std::vector<std::string> names;
  names.reserve(sprites_.size());
  for (auto& [name, sprite] : sprites_) names.push_back(name);
  return names;
}

std::span<const std::string_view> SpriteAtlas::Extensions() {
  // The .json entry keeps the settings file from being filtered out of the folder's list before
  // DecodeFolder sees it.
  static constexpr std::array<std::string_view, 2> kExtensions{".png", ".json"};
  return kExtensions;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::DecodeFolder(std::span<const AssetFile> files, std::string& error) {
  auto atlas = std::make_shared<SpriteAtlas>();
  const AssetFile* settings = nullptr;
  std::vector<const AssetFile*> pictures;
  for (const AssetFile& file : files) {
    if (file.Extension() != ".json") {
      pictures.push_back(&file);
    } else if (file.name.ends_with("/" + std::string(kAtlasSettings))) {
      // The slash in the test requires the full file name, so "my_atlas.json" ends in the error
      // below.
      settings = &file;
    } else {
      error = fmt::format("{}: an atlas folder holds PNG pictures and one {}", file.name, kAtlasSettings);
      return nullptr;
    }
  }
  // One slot per picture, sized up front: each thread writes only its own elements, so no lock is
  // needed.
  std::vector<std::shared_ptr<Sprite>> sprites(pictures.size());
  std::vector<std::string> reasons(pictures.size());
  DecodeEach(pictures.size(), [&](size_t i) { sprites[i] = DecodeSprite(*pictures[i], reasons[i]); });
  // The first broken picture in folder order is the one reported, however the work was shared out.
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!sprites[i]) {
      error = fmt::format("{}: {}", pictures[i]->name, reasons[i]);
      return nullptr;
    }
    // std::move is only a cast until the assignment runs, so the name is still readable for the
    // key.
    atlas->sprites_[sprites[i]->name] = std::move(sprites[i]);
  }
  // Has to follow the loop above, since settings look sprites up by name and check borders against
  // their decoded size.
  if (settings && !ApplySettings(*settings, atlas->sprites_, error)) return nullptr;
  return atlas;
}

}  // namespace engine
