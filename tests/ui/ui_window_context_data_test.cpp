// The payload of show and hide calls: tables made on first write, and the empty-key and
// missing-table cases that must neither crash nor store anything.
#include <gtest/gtest.h>

#include <string>

#include "ui/ui_window_context_data.h"

namespace plumora {
namespace {

TEST(UIWindowContextDataTest, ValuesAreSetReplacedAndRemovedByKey) {
  UIWindowContextData data("name", 42);
  EXPECT_EQ(data.name, "name");
  EXPECT_EQ(std::any_cast<int>(data.data), 42);
  EXPECT_FALSE(data.ContainsKey("gold"));
  // Reading a missing key gives an empty value and must not insert one as std::map would; the
  // Pairs() check below would catch that.
  EXPECT_FALSE(data["gold"].has_value());
  EXPECT_TRUE(data.Pairs().empty());

  data.Set("gold", 5);
  // Add on an existing key replaces its value, so 7 is read back and the table still holds one
  // pair after the empty key is ignored.
  data.Add("gold", 7);
  EXPECT_EQ(std::any_cast<int>(data["gold"]), 7);
  data.Set("", 1);
  EXPECT_FALSE(data.ContainsKey(""));
  EXPECT_FALSE(data.Get("").has_value());
  EXPECT_EQ(data.Pairs().size(), 1u);
  data.Remove("");
  data.Remove("gold");
  EXPECT_FALSE(data.ContainsKey("gold"));

  UIWindowContextData copied("n", {}, {{"a", std::string("x")}, {"b", 2}});
  EXPECT_EQ(copied.Pairs().size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(copied["a"]), "x");
}

TEST(UIWindowContextDataTest, ActionsIgnoreEmptyKeysAndEmptyCallbacks) {
  UIWindowContextData data;
  EXPECT_FALSE(data.GetAction("close"));
  // Removing before anything was added must be harmless, as there may be no table yet.
  data.RemoveAction("close");
  int calls = 0;
  data.AddAction("", [&] { ++calls; });
  data.AddAction("close", nullptr);
  EXPECT_FALSE(data.ContainsActionKey("close"));
  data.AddAction("close", [&] { ++calls; });
  // The second callback replaces the first instead of joining it: calls ends at 10, not 11.
  data.AddAction("close", [&] { calls += 10; });
  data.GetAction("close")();
  EXPECT_EQ(calls, 10);
  data.RemoveAction("close");
  EXPECT_FALSE(data.ContainsActionKey("close"));
  EXPECT_TRUE(data.Pairs().empty()) << "actions are not values";
}

}  // namespace
}  // namespace plumora
