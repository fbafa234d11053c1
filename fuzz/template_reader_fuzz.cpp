// libFuzzer target of the template reader. Any bytes must read as a template or as a clear error
// ("file: /json/path: reason"), never crash; and whatever reads as a template must build live
// nodes in the game's scene, with every component the game registers, and go away again.
//
// The game is booted once, headless, so the reader knows the game's components and nested
// templates load from the packaged assets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "booted_game.h"
#include "engine/assets/asset.h"
#include "engine/scene/template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plumora::testing::GameHarness& game = plumora::fuzzing::BootedGame();
  engine::AssetFile file{"Fuzz/Template.json", std::vector<uint8_t>(data, data + size)};
  std::string error;
  std::shared_ptr<engine::Template> read = engine::Template::Decode(file, error);
  if (!read) {
    if (error.rfind("Fuzz/Template.json", 0) != 0) std::abort();  // a failure names the file
    return 0;
  }
  engine::SceneNode& built = read->Instantiate(nullptr, game.Scene());
  game.RunFrames(1);
  engine::Destroy(built);
  game.RunFrames(1);
  return 0;
}
