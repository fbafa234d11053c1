#pragma once
// Where the player's data lives: the folder given on the command line, else
// $XDG_DATA_HOME/plumora, else ~/.local/share/plumora.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The data folder, created if missing; empty with `error` set when there is none to be had.
std::optional<std::filesystem::path> DataDirectory(const std::optional<std::filesystem::path>& override,
                                                   std::string& error);

}  // namespace engine
