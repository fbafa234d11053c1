#include "engine/render/text/packaged_fonts.h"

#include <SDL_ttf.h>

#include <array>
#include <string_view>

#include "engine/app/log.h"

namespace engine {
namespace {

struct PackagedFamily {
  std::string_view family;
  std::string_view regular;
  std::string_view bold;   // empty: drawn in the regular face
  std::string_view whole;  // empty: the packaged faces are whole
};

// Every CJK face is in the one collection (they share most of their glyphs, so four faces cost
// little more than one), found in it by its family name.
constexpr std::string_view kWholeCjk = "fonts/NotoSansCJK-Regular.ttc";

constexpr std::array<PackagedFamily, 6> kFamilies{{
    {"Noto Sans", "fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf", {}},
    {"Noto Sans Thai", "fonts/NotoSansThai-Regular.ttf", "fonts/NotoSansThai-Bold.ttf", {}},
    {"Noto Sans CJK SC", "fonts/NotoSansCJK-SC-Regular.ttf", {}, kWholeCjk},
    {"Noto Sans CJK TC", "fonts/NotoSansCJK-TC-Regular.ttf", {}, kWholeCjk},
    {"Noto Sans CJK JP", "fonts/NotoSansCJK-JP-Regular.ttf", {}, kWholeCjk},
    {"Noto Sans CJK KR", "fonts/NotoSansCJK-KR-Regular.ttf", {}, kWholeCjk},
}};

const PackagedFamily* FamilyNamed(std::string_view family) {
  for (const PackagedFamily& f : kFamilies)
    if (f.family == family) return &f;
  return nullptr;
}

// Family name -> face index for every face of a collection; empty when it is no font.
std::map<std::string, int> ReadFaceNames(const std::filesystem::path& path) {
  std::map<std::string, int> names;
  TTF_Init();  // counted: the font library's own stays in place
  if (TTF_Font* first = TTF_OpenFontIndex(path.string().c_str(), 16, 0)) {
    const long count = TTF_FontFaces(first);
    TTF_CloseFont(first);
    for (long i = 0; i < count; ++i) {
      TTF_Font* font = TTF_OpenFontIndex(path.string().c_str(), 16, i);
      if (!font) continue;
      if (const char* name = TTF_FontFaceFamilyName(font)) names.emplace(name, static_cast<int>(i));
      TTF_CloseFont(font);
    }
  }
  TTF_Quit();
  return names;
}

}  // namespace

PackagedFonts::PackagedFonts(std::filesystem::path root, Fetch fetch) : root_(std::move(root)), fetch_(std::move(fetch)) {}

std::optional<FontFace> PackagedFonts::Match(const std::string& family, const char*, FontWeight weight) {
  const PackagedFamily* packaged = FamilyNamed(family);
  if (!packaged) return std::nullopt;
  const std::string whole(packaged->whole);
  if (weight == FontWeight::Regular && !whole.empty()) {
    if (std::optional<int> index = WholeFaceIndex(whole, family))
      return FontFace{family, (root_ / whole).string(), *index, false};
  }
  std::string_view file = weight == FontWeight::Bold ? packaged->bold : packaged->regular;
  if (file.empty()) return std::nullopt;
  std::filesystem::path path = root_ / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return FontFace{family, path.string(), 0, !whole.empty()};
}

void PackagedFonts::Lacks(const FontFace& face) {
  const PackagedFamily* packaged = FamilyNamed(face.family);
  if (!packaged || packaged->whole.empty()) return;
  const std::string whole(packaged->whole);
  // Once per page: a fetch under way, done or failed is not asked again (a failed one is most
  // likely a page offline before its first fetch of the face; the next visit asks again).
  if (!asked_.insert(whole).second) return;
  Log::Info("Fonts: fetching {}, since a text needs a character the packaged {} lacks", whole, face.family);
  fetch_(whole, root_ / whole, [this, whole](std::optional<std::string> error) { Arrived(whole, error); });
}

void PackagedFonts::Arrived(const std::string& file, const std::optional<std::string>& fetchError) {
  std::optional<std::string> error = fetchError;
  if (!error) {
    // What arrived must really hold our faces: a server's page of its own with a good status does not.
    wholeFaces_.erase(file);
    for (const PackagedFamily& f : kFamilies)
      if (f.whole == file && !error && !WholeFaceIndex(file, std::string(f.family)))
        error = "it holds no " + std::string(f.family);
    std::error_code ec;
    if (error) std::filesystem::remove(root_ / file, ec);
  }
  if (error) {
    Log::Error("Fonts: {} could not be fetched ({}); texts go on with the packaged faces", file, *error);
    return;
  }
  Log::Info("Fonts: {} arrived; every text is drawn again with it", file);
  FacesAdded();
}

std::optional<int> PackagedFonts::WholeFaceIndex(const std::string& file, const std::string& family) {
  auto read = wholeFaces_.find(file);
  if (read == wholeFaces_.end()) {
    std::filesystem::path path = root_ / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::map<std::string, int> names = ReadFaceNames(path);
    if (names.empty()) return std::nullopt;  // read again next time: it may be mid-way or replaced
    read = wholeFaces_.emplace(file, std::move(names)).first;
  }
  auto face = read->second.find(family);
  if (face == read->second.end()) return std::nullopt;
  return face->second;
}

}  // namespace engine
