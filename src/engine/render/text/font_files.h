#pragma once
// The platform's fonts: fontconfig's on a desktop (whole faces of every family we use), the fonts
// the page packages in the browser (which has no font service a page may read).
#include "engine/render/text/font_source.h"

namespace engine {

FontSource& PlatformFonts();

}  // namespace engine
