/*
 * Lists a folder's numbered files, derives the following name and writes files by way of a
 * temporary one. NextNumberedFile reads only the last entry of its list, so it relies on the
 * sorting done in NumberedFiles.
 */
#include "core/numbered_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace plumora {

namespace fs = std::filesystem;

std::vector<fs::path> NumberedFiles(const fs::path& folder, std::string_view prefix, std::string_view extension) {
  std::vector<fs::path> files;
  // With an error code, a folder that cannot be opened gives an empty list instead of throwing.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(extension)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

fs::path NextNumberedFile(const fs::path& folder, const std::vector<fs::path>& kept, std::string_view prefix,
                          std::string_view extension) {
  long next = 1;
  if (!kept.empty()) {
    std::string last = kept.back().filename().string();
    // Parsing stops at the first non-digit: "00000012.plrp" after the prefix reads as 12, so the
    // next name carries 00000013.
    next = std::strtol(last.c_str() + prefix.size(), nullptr, 10) + 1;
  }
  char number[24];  // room for any long, zero-padded to eight
  std::snprintf(number, sizeof(number), "%08ld", next);
  return folder / (std::string(prefix) + number + std::string(extension));
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes) {
  fs::path partial = path;
  partial += ".part";
  std::error_code ec;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Brings out buffered write errors before the stream is checked.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(partial, ec);
      return false;
    }
  }
  fs::rename(partial, path, ec);
  if (ec) fs::remove(partial, ec);
  return !ec;
}

}  // namespace plumora
