#pragma once
// Shows the string of a key in the language in use, through the Text on the same node:
//
//   { "type": "Text", "fontSize": 40 }, { "type": "LocalizationText", "m_KeyString": "Level" }
//
// While enabled it follows language changes. A key without a string shows the key itself, so a
// missing translation is visible rather than blank.
#include <string>
#include <string_view>

#include "engine/core/action.h"
#include "engine/scene/component.h"

namespace plumora {

class LocalizationText : public engine::Component {
 public:
  const std::string& keyString() const { return m_KeyString; }
  // Trims the key, keeps it and shows its string.
  void SetKeyString(std::string_view key);
  // Shows the key's string again (after a language change, or a text set by someone else).
  void Refresh();

  // Makes the component known to object templates, with its key as "m_KeyString".
  static void Register();

 private:
  void OnEnable() override;
  void OnDisable() override;

  std::string m_KeyString;
  engine::Action<>::Subscription languageSubscription_ = 0;
};

}  // namespace plumora
