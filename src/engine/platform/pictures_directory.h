#pragma once
// Where pictures the player takes are saved: $XDG_PICTURES_DIR, else ~/Pictures, else the data
// folder. The folder is not created here; the writer does that when it saves.
#include <filesystem>

namespace engine {

std::filesystem::path PicturesDirectory();

}  // namespace engine
