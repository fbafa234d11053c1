#pragma once
// The fonts a page carries, in fonts/ under a root folder: the Latin and Thai faces whole, and each
// CJK face cut down to the characters our own texts use (one file per face, regular only: bold CJK
// is drawn in the regular face). The whole CJK faces are one collection kept beside the page and
// fetched only when a text needs a character the cut faces lack: once it is there it is preferred,
// and every text is drawn again with it. A fetch that fails is logged once; the cut faces go on.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/render/text/font_source.h"

namespace engine {

class PackagedFonts : public FontSource {
 public:
  // Fetches `file` (relative to the page, also its place under the root) to `path`, then calls
  // `done` once with nothing, or with what went wrong.
  using Fetch = std::function<void(const std::string& file, const std::filesystem::path& path,
                                   std::function<void(std::optional<std::string> error)> done)>;

  // Outlives its fetches (the page's fonts live as long as the page).
  PackagedFonts(std::filesystem::path root, Fetch fetch);

  std::optional<FontFace> Match(const std::string& family, const char* lang, FontWeight weight) override;
  void Lacks(const FontFace& face) override;

 private:
  void Arrived(const std::string& file, const std::optional<std::string>& error);
  // The face of `family` inside the whole collection `file`, once it is on disk and readable.
  std::optional<int> WholeFaceIndex(const std::string& file, const std::string& family);

  std::filesystem::path root_;
  Fetch fetch_;
  std::set<std::string> asked_;  // whole files fetched or under way: each is asked for once
  std::map<std::string, std::map<std::string, int>> wholeFaces_;  // file -> family -> index
};

}  // namespace engine
