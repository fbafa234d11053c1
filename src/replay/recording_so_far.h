#pragma once
// The recording of the endless game whose board is saved, kept beside the board in the data
// folder's "recording-so-far/": the parts of the game played so far (one more each time the game
// was left and continued), up to the moment the board was saved. A phone that ends the game in the
// background leaves the board and this behind, so the continued game can still send its whole
// chain when it ends.
//
// The file is named after the board it goes with (a hash of the board's saved text), so a board
// saved without it (by an older build, or by a run that ended between the two writes) finds none
// rather than one that belongs to another board. Written whole (temp + rename); at most one file
// is kept, and a chain past the bounds a rank service takes is not kept at all.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/replay/recording.h"

namespace plumora {

class RecordingSoFar {
 public:
  static constexpr const char* kFolder = "recording-so-far";

  // "recording-so-far" in the data folder; nothing when the game runs without one.
  static std::optional<std::filesystem::path> Folder();
  // The file that goes with the board saved as `boardText`.
  static std::optional<std::filesystem::path> FileFor(std::string_view boardText);
  // Keeps `parts` (oldest first) for the board saved as `boardText`, in place of whatever was kept.
  // False (logged, nothing kept) when the parts are past the bounds or cannot be written.
  static bool Keep(std::string_view boardText, const std::vector<engine::Recording>& parts);
  // The parts kept for the board saved as `boardText`; empty when none are, or they do not read.
  static std::vector<engine::Recording> For(std::string_view boardText);
  // The board is gone: so is what was kept for it.
  static void Clear();
};

}  // namespace plumora
