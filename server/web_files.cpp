/*
 * Maps a request path to a file under one root folder. OpenWebFolder resolves the root to its
 * canonical form, and FindWebFile relies on that form: it first refuses paths by their text, then
 * resolves links and compares the result with the root. The compressed copy passes the same check
 * as the file itself.
 */
#include "server/web_files.h"

#include <algorithm>
#include <system_error>

namespace rankd {
namespace fs = std::filesystem;
namespace {

// The page's own kinds of file; browsers refuse to compile a module sent as anything but
// application/wasm, and a manifest or script of the wrong type is ignored.
const char* ContentTypeFor(const fs::path& file) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
      {".json", "application/json"}, {".webmanifest", "application/manifest+json"},
      {".css", "text/css; charset=utf-8"}, {".png", "image/png"}, {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"}, {".txt", "text/plain; charset=utf-8"}, {".ttf", "font/ttf"},
      {".ogg", "audio/ogg"}, {".wav", "audio/wav"},
  };
  // Only the last suffix counts and case matters: "a.min.js" gives ".js", while "A.PNG" falls
  // through to application/octet-stream.
  const std::string extension = file.extension().string();
  for (const auto& known : kTypes) {
    if (extension == known.extension) return known.type;
  }
  return "application/octet-stream";
}

// Compares whole path components, so with root /srv/web the file /srv/web2/a is outside, though
// its text starts alike. Both paths must be canonical.
bool IsInside(const fs::path& root, const fs::path& file) {
  auto [end, unused] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return end == root.end();
}

std::optional<fs::path> RegularFileInside(const fs::path& root, const fs::path& candidate) {
  std::error_code error;
  const fs::path real = fs::canonical(candidate, error);
  if (error || !IsInside(root, real) || !fs::is_regular_file(real, error)) return std::nullopt;
  return real;
}

}  // namespace

std::optional<fs::path> OpenWebFolder(const std::string& dir, std::string& error) {
  std::error_code failure;
  fs::path root = fs::canonical(dir, failure);
  if (failure || !fs::is_directory(root, failure)) {
    error = "--web " + dir + " is not a folder";
    return std::nullopt;
  }
  return root;
}

std::optional<WebFile> FindWebFile(const fs::path& root, const std::string& requestPath, bool acceptsGzip) {
  if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
  std::string relative = requestPath.substr(1);
  if (relative.empty() || relative.back() == '/') relative += "index.html";
  if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return std::nullopt;
  const fs::path asked(relative);
  for (const fs::path& segment : asked) {
    if (segment == "..") return std::nullopt;
  }
  // "//etc/hosts" leaves the absolute "/etc/hosts", and joining that discards `root`; the
  // comparison after resolving is what turns it away.
  const std::optional<fs::path> file = RegularFileInside(root, root / asked);
  if (!file) return std::nullopt;
  // The type comes from the uncompressed name, so app.wasm.gz still goes out as application/wasm.
  WebFile found{*file, ContentTypeFor(*file)};
  if (acceptsGzip) {
    if (std::optional<fs::path> compressed = RegularFileInside(root, file->string() + ".gz")) {
      found.file = *compressed;
      found.gzip = true;
    }
  }
  return found;
}

}  // namespace rankd
