#pragma once
// Where a font library finds its faces: the platform's own (font_files.h) or the fonts a page
// packages (packaged_fonts.h). A source may hold only part of a face at first and gain the whole
// face later; every library and text engine then forgets the faces it found and the texts it drew,
// and every label on screen is drawn again.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/text/text_style.h"

namespace engine {

struct FontFace {
  std::string family;  // as the source names it, for messages
  std::string file;
  int index = 0;  // face inside a collection (.ttc)
  // Only some characters of the family (what our own texts use): a text that needs one of the
  // others tells the source, which may fetch the whole face.
  bool cut = false;
  bool operator==(const FontFace&) const = default;
};

class FontSource {
 public:
  virtual ~FontSource() = default;

  // The face of `family` in `weight`, only if it really is that family and weight; `lang` (may be
  // null) picks the right face inside a collection.
  virtual std::optional<FontFace> Match(const std::string& family, const char* lang, FontWeight weight) = 0;
  // A text needs a character the cut face `face` lacks.
  virtual void Lacks(const FontFace& face) = 0;

  // Goes up each time some source gained a face it now prefers. Faces found, fonts opened and
  // texts drawn under another count may be the wrong ones.
  static uint64_t Generation();

 protected:
  static void FacesAdded();
};

}  // namespace engine
