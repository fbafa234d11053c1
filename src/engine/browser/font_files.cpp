#include "engine/render/text/font_files.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace engine {
namespace {

// The page packages its fonts in fonts/: the Latin and Thai faces whole, and each CJK face cut
// down to the characters our own texts use, one file per face (so every index is 0). The paths
// are relative to the working folder: the page's is its root, and the engine's tests under node
// run in the staged folder scripts/web packages from.
struct PackagedFace {
  std::string_view family;
  std::string_view regular;
  std::string_view bold;
};

constexpr std::array<PackagedFace, 6> kFaces{{
    {"Noto Sans", "fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf"},
    {"Noto Sans Thai", "fonts/NotoSansThai-Regular.ttf", "fonts/NotoSansThai-Bold.ttf"},
    {"Noto Sans CJK SC", "fonts/NotoSansCJK-SC-Regular.ttf", "fonts/NotoSansCJK-SC-Bold.ttf"},
    {"Noto Sans CJK TC", "fonts/NotoSansCJK-TC-Regular.ttf", "fonts/NotoSansCJK-TC-Bold.ttf"},
    {"Noto Sans CJK JP", "fonts/NotoSansCJK-JP-Regular.ttf", "fonts/NotoSansCJK-JP-Bold.ttf"},
    {"Noto Sans CJK KR", "fonts/NotoSansCJK-KR-Regular.ttf", "fonts/NotoSansCJK-KR-Bold.ttf"},
}};

}  // namespace

std::optional<FontFace> MatchFontFace(const std::string& family, const char*, FontWeight weight) {
  for (const PackagedFace& face : kFaces) {
    if (face.family != family) continue;
    std::string file(weight == FontWeight::Bold ? face.bold : face.regular);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return FontFace{family, file, 0};
  }
  return std::nullopt;
}

}  // namespace engine
