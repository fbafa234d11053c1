#pragma once
// Packaged resources by asset path, without extension: Resources::Load<AudioClip>("Sounds/merge"),
// Resources::Load<SpriteAtlas>("Atlas/Item"), Resources::Load<JsonAsset>("Config/GameBaseConfig").
// Main thread only.
//
// - Missing: an empty pointer and no log; the caller decides what a missing asset means.
// - Undecodable (a broken PNG, a JSON syntax error, a WAV of another format): an empty pointer and an
//   error log line naming the file and the reason. The failure is remembered until SetSource: later
//   loads of the path as that kind answer empty at once, without reading the file again, and
//   Failure<T> tells why. The failure listener hears of each failure once.
// - A path that leaves the asset folder ("../x", "/etc/x", a NUL byte) is refused with an error log.
// - While an asset is alive (someone holds it and it was not unloaded), loading the same path as the
//   same kind returns the same object: Resources keeps weak references, so nothing decodes twice and
//   nothing is kept that nobody uses.
//
// Adding a kind of asset: derive from Asset and give the class two static functions.
//
//   class AudioClip : public Asset {
//    public:
//     // The extensions of its files, most preferred first; kAnyExtension takes any file.
//     static std::span<const std::string_view> Extensions();
//     // Builds the asset from the file; on failure returns empty and says why in `error`. A kind
//     // that keeps the file's bytes takes the AssetFile by value: the loader moves it in.
//     static std::shared_ptr<AudioClip> Decode(AssetFile file, std::string& error);
//   };
//
// A kind made of a whole folder ("Atlas/Item" is a folder of PNGs) declares DecodeFolder instead of
// Decode: it receives every file directly in the folder that has one of its extensions.
//
//     static std::shared_ptr<SpriteAtlas> DecodeFolder(std::span<const AssetFile> files, std::string& error);
//
// A kind whose files can be long and are mostly wanted later (the music) may also declare how much
// of a file its decoder needs to start with; the decoder then gets only that head (AssetFile::IsHead)
// with a way to read the whole file when it is wanted:
//
//     static constexpr size_t kHeadBytes = 4096;
//
// Decoders run on the main thread and may load other assets (a template loads its nested templates).
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/assets/asset.h"
#include "engine/assets/asset_source.h"
#include "engine/task/pending.h"

namespace engine {

template <class T>
concept FileAssetKind = std::derived_from<T, Asset> && requires(const AssetFile& file, std::string& error) {
  { T::Extensions() } -> std::convertible_to<std::span<const std::string_view>>;
  { T::Decode(file, error) } -> std::convertible_to<std::shared_ptr<T>>;
};

template <class T>
concept FolderAssetKind =
    std::derived_from<T, Asset> && requires(std::span<const AssetFile> files, std::string& error) {
      { T::Extensions() } -> std::convertible_to<std::span<const std::string_view>>;
      { T::DecodeFolder(files, error) } -> std::convertible_to<std::shared_ptr<T>>;
    };

template <class T>
concept AssetKind = FileAssetKind<T> || FolderAssetKind<T>;

namespace detail {

// What Resources needs to know of a kind, so the loading code is written once for all of them.
struct AssetKindInfo {
  const std::type_info& type;
  std::span<const std::string_view> extensions;
  bool folder = false;
  size_t headBytes = 0;  // 0: the decoder gets whole files
  // The files are the loader's own and are dropped afterwards, so a decoder may take them over.
  std::shared_ptr<Asset> (*decode)(std::span<AssetFile> files, std::string& error);
};

template <class T>
constexpr size_t HeadBytesOf() {
  if constexpr (requires { T::kHeadBytes; })
    return T::kHeadBytes;
  else
    return 0;
}

template <AssetKind T>
const AssetKindInfo& KindInfo() {
  static const AssetKindInfo info{
      typeid(T), T::Extensions(), FolderAssetKind<T>, HeadBytesOf<T>(),
      [](std::span<AssetFile> files, std::string& error) -> std::shared_ptr<Asset> {
        if constexpr (FolderAssetKind<T>)
          return T::DecodeFolder(files, error);
        else
          return T::Decode(std::move(files.front()), error);
      }};
  return info;
}

}  // namespace detail

class Resources {
 public:
  // The asset of kind T at `path`; empty when there is none or it cannot be decoded.
  template <AssetKind T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(Load(path, detail::KindInfo<T>()));
  }

  // The same, with the files read on a worker thread. The asset is decoded, and the result
  // completed, by the next PollAsync; an asset that is alive already, or missing, completes at once.
  template <AssetKind T>
  static Pending<std::shared_ptr<T>> LoadAsync(std::string_view path) {
    Pending<std::shared_ptr<T>> result;
    LoadAsync(path, detail::KindInfo<T>(),
              [result](std::shared_ptr<Asset> asset) mutable { result.Complete(std::static_pointer_cast<T>(asset)); });
    return result;
  }

  // Why the asset at `path` could not be loaded as T, naming the file; empty when it loaded, was
  // never asked for, or is missing.
  template <AssetKind T>
  static std::optional<std::string> Failure(std::string_view path) {
    return Failure(path, detail::KindInfo<T>());
  }

  // Hears of every asset that fails to load, once, with the reason; returns the previous listener.
  using FailureListener = std::function<void(const std::string& reason)>;
  static FailureListener SetFailureListener(FailureListener listener);

  // Marks the asset destroyed for everyone who holds it; the next Load decodes it afresh.
  static void UnloadAsset(Asset& asset);

  // Completes every LoadAsync made before the call, waiting for the worker where it is still
  // reading, so a headless run finishes its loads on the same frames every time. The frame loop
  // calls it once per frame.
  static void PollAsync();

  // Replaces the packaged resources (tests, the harness); null goes back to the asset folder.
  // Unloads every cached asset: they came from the other source.
  static void SetSource(std::shared_ptr<AssetSource> source);
  static AssetSource& Source();
  // Grows with every SetSource: what a keeper looked up under another count came from another
  // source. (A source's address can be that of the one it replaced.)
  static uint64_t SourceGeneration();

  // The asset folder: $PLUMORA_ASSETS when set, else "assets" next to the executable when it
  // exists, else the build's asset folder.
  static std::filesystem::path Root();

 private:
  static std::shared_ptr<Asset> Load(std::string_view path, const detail::AssetKindInfo& kind);
  static std::optional<std::string> Failure(std::string_view path, const detail::AssetKindInfo& kind);
  static void LoadAsync(std::string_view path, const detail::AssetKindInfo& kind,
                        std::function<void(std::shared_ptr<Asset>)> done);
  // Decodes the files read from `source` and caches the asset while `source` is still current.
  static std::shared_ptr<Asset> Finish(std::string_view path, const detail::AssetKindInfo& kind,
                                       std::span<AssetFile> files, const AssetSource& source);
};

}  // namespace engine
