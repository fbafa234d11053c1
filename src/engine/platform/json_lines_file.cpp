/*
 * Appends one line at a time under a mutex, first renaming the file aside when the line would not
 * fit. The file is opened and closed within each append, so no open handle has to follow the
 * rename.
 */
#include "engine/platform/json_lines_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace engine {

JsonLinesFile::JsonLinesFile(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

std::filesystem::path JsonLinesFile::OldPath() const {
  std::filesystem::path old = path_;
  old += ".1";
  return old;
}

bool JsonLinesFile::RotateIfFull(std::uintmax_t adding, std::string& error) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path_, ec);
  // With a limit of 100, a file of 90 bytes still takes a line of 9 and its newline (100), but
  // moves aside for a line of 10 (101). An empty file stays where it is, so a line longer than the
  // limit is still written.
  if (ec || size == 0 || size + adding <= maxBytes_) return true;  // missing or room left
  std::filesystem::rename(path_, OldPath(), ec);
  if (ec) {
    error = "cannot move " + path_.string() + " aside: " + ec.message();
    return false;
  }
  return true;
}

bool JsonLinesFile::Append(std::string_view line, std::string& error) {
  std::lock_guard lock(mutex_);
  if (!RotateIfFull(line.size() + 1, error)) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path_.c_str(), "ab"), &std::fclose);
  if (!file) {
    error = "cannot open " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  bool written =
      std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() && std::fputc('\n', file.get()) != EOF;
  // A full disk often shows only when the buffer goes out.
  bool flushed = std::fflush(file.get()) == 0;
  if (!written || !flushed) {
    error = "cannot write " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace engine
