#pragma once
// The packaged assets as a folder of links to the real files, in which a test swaps single files
// for broken ones. The game reads it as its asset folder: in this process through UseInGame(), in
// a started executable through PLUMORA_ASSETS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_source.h"
#include "engine/assets/resources.h"
#include "support/temp_dir.h"

namespace plumora::testing {

class AssetMirror {
 public:
  AssetMirror() {
    // A link's target is read from the link's own folder, so a relative asset root
    // (PLUMORA_ASSETS=build/assets) must become absolute first.
    const std::filesystem::path real = std::filesystem::absolute(engine::Resources::Root());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(real)) {
      if (!entry.is_regular_file()) continue;
      std::filesystem::path link = dir_.path / std::filesystem::relative(entry.path(), real);
      std::filesystem::create_directories(link.parent_path());
      std::filesystem::create_symlink(entry.path(), link);
    }
  }
  ~AssetMirror() {
    if (inGame_) engine::Resources::SetSource(nullptr);
  }
  AssetMirror(const AssetMirror&) = delete;
  AssetMirror& operator=(const AssetMirror&) = delete;

  const std::filesystem::path& Root() const { return dir_.path; }

  // Puts `bytes` where the packaged file `name` ("UIPrefabs/Lose/Panel_Lose.json") was.
  void Replace(const std::string& name, std::string_view bytes) {
    if (!std::filesystem::remove(dir_.path / name)) ADD_FAILURE() << "no packaged file " << name;
    std::ofstream(dir_.path / name, std::ios::binary) << bytes;
  }
  // The packaged file's text, cut to its first `keep` bytes, as a copy that stopped short would be.
  std::string Truncated(const std::string& name, size_t keep) const {
    std::ifstream in(dir_.path / name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.substr(0, keep);
  }

  // Makes the game of this process read the mirror, until the mirror goes.
  void UseInGame() {
    engine::Resources::SetSource(std::make_shared<engine::DirectorySource>(dir_.path));
    inGame_ = true;
  }

 private:
  TempDir dir_;
  bool inGame_ = false;
};

}  // namespace plumora::testing
