#pragma once
// Where pictures the player takes are saved: in a run given its data folder (--data-dir), that
// folder's Pictures/, so a test or a second profile leaves the player's own pictures alone;
// otherwise $XDG_PICTURES_DIR, else ~/Pictures, else the data folder. The folder is not created
// here; the writer does that when it saves.
#include <filesystem>

namespace engine {

std::filesystem::path PicturesDirectory();

}  // namespace engine
