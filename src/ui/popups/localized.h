#pragma once
// The popups' own labels ("OK", "Loading...") and their stock notices are looked up by their
// English text; a text the language table lacks is shown as that English text, so the player
// never meets an empty button.
#include <string>
#include <string_view>

#include "config/localization_mgr.h"

namespace plumora {

inline std::string LocalizedOrKey(std::string_view key) {
  return LocalizationMgr::GetString(key).value_or(std::string(key));
}

}  // namespace plumora
