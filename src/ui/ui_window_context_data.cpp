/*
 * Keeps named values and named callbacks in two maps, created only by Set and AddAction. Lookups
 * and removals treat a map that does not exist yet like an empty one, and an empty key is turned
 * away on reading as on writing.
 */
#include "ui/ui_window_context_data.h"

namespace plumora {

UIWindowContextData::UIWindowContextData(std::string name, std::any data, const Table& table)
    : name(std::move(name)), data(std::move(data)) {
  // Copying through Set drops an empty key and leaves values_ null when the table is empty.
  for (auto& [key, value] : table) Set(key, value);
}

std::any UIWindowContextData::Get(const std::string& key) const {
  if (key.empty() || !values_) return {};
  auto it = values_->find(key);
  // An empty result means either an absent key or a stored empty value; ContainsKey tells them
  // apart.
  return it == values_->end() ? std::any{} : it->second;
}

void UIWindowContextData::Set(const std::string& key, std::any value) {
  if (key.empty()) return;
  if (!values_) values_ = std::make_unique<Table>();
  (*values_)[key] = std::move(value);
}

void UIWindowContextData::Remove(const std::string& key) {
  if (!key.empty() && values_) values_->erase(key);
}

bool UIWindowContextData::ContainsKey(const std::string& key) const {
  return !key.empty() && values_ && values_->contains(key);
}

void UIWindowContextData::AddAction(const std::string& key, std::function<void()> action) {
  if (key.empty() || !action) return;
  if (!actions_) actions_ = std::make_unique<std::map<std::string, std::function<void()>, std::less<>>>();
  (*actions_)[key] = std::move(action);
}

void UIWindowContextData::RemoveAction(const std::string& key) {
  if (!key.empty() && actions_) actions_->erase(key);
}

bool UIWindowContextData::ContainsActionKey(const std::string& key) const {
  return !key.empty() && actions_ && actions_->contains(key);
}

std::function<void()> UIWindowContextData::GetAction(const std::string& key) const {
  if (key.empty() || !actions_) return {};
  auto it = actions_->find(key);
  return it == actions_->end() ? std::function<void()>{} : it->second;
}

// A reference taken before the first write is to the shared empty table and does not show values
// set later.
const UIWindowContextData::Table& UIWindowContextData::Pairs() const {
  static const Table kEmpty;
  return values_ ? *values_ : kEmpty;
}

}  // namespace plumora
