#pragma once
// Files a folder keeps one after another, named a prefix, an eight-digit number and an extension
// ("game-00000012.plrp"), and files written whole: to "<name>.part" first, then renamed into
// place, so a reader finds the old file or the whole new one, never half of it.
#include <filesystem>
#include <string_view>
#include <vector>

namespace plumora {

// The folder's files named `prefix`...`extension`, oldest first: the number is zero-padded, so
// the order of the names is the order they were written in.
std::vector<std::filesystem::path> NumberedFiles(const std::filesystem::path& folder, std::string_view prefix,
                                                 std::string_view extension);
// The name after the newest of `kept` (NumberedFiles of the same folder), number 1 when none is.
std::filesystem::path NextNumberedFile(const std::filesystem::path& folder,
                                       const std::vector<std::filesystem::path>& kept, std::string_view prefix,
                                       std::string_view extension);
// False when the file could not be written or renamed into place; nothing partial is left.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plumora
