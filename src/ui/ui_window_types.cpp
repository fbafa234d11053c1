/*
 * Maps a layer value to its bare name with one switch.
 */
#include "ui/ui_window_types.h"

namespace plumora {

std::string_view WindowTypeName(UIWindowType type) {
  switch (type) {
    case UIWindowType::Bottom: return "Bottom";
    case UIWindowType::Fixed: return "Fixed";
    case UIWindowType::Normal: return "Normal";
    case UIWindowType::Normal2: return "Normal2";
    case UIWindowType::Popup: return "Popup";
    case UIWindowType::Popup2: return "Popup2";
    case UIWindowType::Top: return "Top";
    case UIWindowType::Top2: return "Top2";
  }
  // Reached only by a value outside the enumerators, such as a cast 50.
  return {};
}

}  // namespace plumora
