#include "config/localization_text.h"

#include "config/localization_mgr.h"
#include "engine/gui/text.h"
#include "engine/scene/component_registry.h"

namespace plumora {
namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

void LocalizationText::Register() {
  engine::ComponentRegistry::Global().Register<LocalizationText>(
      "LocalizationText", [](engine::ComponentBinder<LocalizationText>& b) {
        b.Property<std::string>("m_KeyString", &LocalizationText::keyString, &LocalizationText::SetKeyString);
      });
}

void LocalizationText::SetKeyString(std::string_view key) {
  m_KeyString = Trimmed(key);
  Refresh();
}

void LocalizationText::Refresh() {
  // A template may give the key before it adds the Text; OnEnable shows it then. Without a key
  // there is nothing to look up, and the Text keeps what it has.
  engine::Text* text = GetComponent<engine::Text>();
  if (!text || m_KeyString.empty()) return;
  std::optional<std::string> value = LocalizationMgr::GetString(m_KeyString);
  text->SetText(value ? std::move(*value) : m_KeyString);
}

void LocalizationText::OnEnable() {
  languageSubscription_ = LocalizationMgr::OnLocalLize.Subscribe(this, [this] { Refresh(); });
  Refresh();
}

void LocalizationText::OnDisable() {
  LocalizationMgr::OnLocalLize.Unsubscribe(languageSubscription_);
  languageSubscription_ = 0;
}

}  // namespace plumora
