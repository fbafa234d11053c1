#pragma once
// The built web game (scripts/web's build-web/) served beside the leaderboards, so one process
// hosts the page and the service it talks to. Only files inside the folder are ever answered.
#include <filesystem>
#include <optional>
#include <string>

namespace rankd {

struct WebFile {
  std::filesystem::path file;   // what to send
  std::string contentType;
  bool gzip = false;            // `file` is the compressed copy beside the one asked for
};

// The folder as a canonical path, or nothing (with the reason) when it is no folder.
std::optional<std::filesystem::path> OpenWebFolder(const std::string& dir, std::string& error);

// The file for a request's path, already percent-decoded (as the HTTP library hands it over):
// "/" is index.html; nothing for a path that leaves `root` in any way (a ".." segment, a
// backslash, a NUL, a link pointing outside) or names no regular file. A compressed copy
// (NAME.gz, which scripts/web writes) is chosen when the browser takes gzip.
std::optional<WebFile> FindWebFile(const std::filesystem::path& root, const std::string& requestPath,
                                   bool acceptsGzip);

}  // namespace rankd
