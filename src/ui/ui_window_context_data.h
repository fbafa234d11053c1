#pragma once
// The optional payload of a show or hide call, handed unchanged to the window's hooks: a name, one
// object (most callers put their payload in `data`), a table of named values and a table of named
// callbacks. Both tables come into being on their first write, so a plain payload costs nothing.
//
//   auto ctx = std::make_shared<UIWindowContextData>("gold", 120);
//   ctx->AddAction("onClose", [] { ... });
//   UIManager::Instance().ShowWindow<Panel_GetRewards>(ctx);
//
// Hooks receive a pointer that is null when the caller passed no payload.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plumora {

class UIWindowContextData {
 public:
  using Table = std::map<std::string, std::any, std::less<>>;

  UIWindowContextData() = default;
  explicit UIWindowContextData(std::string name) : name(std::move(name)) {}
  UIWindowContextData(std::string name, std::any data) : name(std::move(name)), data(std::move(data)) {}
  // The pairs of `table` are copied in.
  UIWindowContextData(std::string name, std::any data, const Table& table);

  std::string name;
  std::any data;

  // The value under `key`; empty when the key is empty or absent.
  std::any Get(const std::string& key) const;
  std::any operator[](const std::string& key) const { return Get(key); }
  // Sets or replaces; an empty key is ignored.
  void Set(const std::string& key, std::any value);
  void Add(const std::string& key, std::any value) { Set(key, std::move(value)); }
  void Remove(const std::string& key);
  bool ContainsKey(const std::string& key) const;

  // Sets or replaces a named callback; an empty key or an empty action is ignored.
  void AddAction(const std::string& key, std::function<void()> action);
  void RemoveAction(const std::string& key);
  bool ContainsActionKey(const std::string& key) const;
  // Empty when absent.
  std::function<void()> GetAction(const std::string& key) const;

  // The key/value pairs in key order; an empty table when nothing was written.
  const Table& Pairs() const;

 private:
  std::unique_ptr<Table> values_;
  std::unique_ptr<std::map<std::string, std::function<void()>, std::less<>>> actions_;
};

using UIWindowContextDataPtr = std::shared_ptr<UIWindowContextData>;

}  // namespace plumora
