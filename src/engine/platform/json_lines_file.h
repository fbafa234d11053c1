#pragma once
// An append-only file of one JSON text per line that never grows without end: once the next line
// would take it past its size limit, the file moves aside to "<name>.1" (replacing the older one)
// and a fresh file starts. So at most twice the limit is ever on disk, and the newest lines are
// always in the file of the plain name. Any thread may append.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class JsonLinesFile {
 public:
  JsonLinesFile(std::filesystem::path path, std::uintmax_t maxBytes);

  // Appends `line` and a newline. False with `error` set when the file cannot be rotated or
  // written; the line is then lost, and nothing already in the file is touched.
  bool Append(std::string_view line, std::string& error);

  const std::filesystem::path& Path() const { return path_; }
  // Where the file moves when it is full.
  std::filesystem::path OldPath() const;

 private:
  bool RotateIfFull(std::uintmax_t adding, std::string& error);

  std::filesystem::path path_;
  std::uintmax_t maxBytes_;
  std::mutex mutex_;
};

}  // namespace engine
