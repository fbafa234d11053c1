#pragma once
// Where a font family's file is: fontconfig on a desktop, a fixed table of packaged fonts in the
// browser (which has no font service a page may read).
#include <optional>
#include <string>

#include "engine/render/text/font_library.h"

namespace engine {

// The face of `family` in `weight`, only if it really is that family and weight; `lang` (may be
// null) picks the right face inside a collection.
std::optional<FontFace> MatchFontFace(const std::string& family, const char* lang, FontWeight weight);

}  // namespace engine
