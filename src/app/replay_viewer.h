#pragma once
// `plumora --replay FILE`: a recorded game played again in the window at real speed, for the
// player to watch. Space pauses and resumes, the right arrow doubles the speed (up to 8×), the left
// arrow halves it back towards 1×, and the speed stands small in the top corner. Once the
// recording ends the game runs on, untouched, to its result, until the window is closed or Escape
// pressed. The replay runs on a store of its own in memory: it writes no record, no saved board and
// no replay, and submits nothing, so watching changes none of the player's data.
//
// Headless, the recording plays as fast as it runs, to its result. With --frames N, in a window too,
// it stops after N frames of the recording; --screenshot shows where it stands then.
#include <filesystem>

#include "engine/app/command_line.h"

namespace plumora {

// Exit status: 0 once watched, 2 when the file is unreadable or of another build (the reason goes
// to stderr), 1 when the screenshot could not be written.
int WatchRecordingFile(const engine::LaunchOptions& options, const std::filesystem::path& file);

}  // namespace plumora
