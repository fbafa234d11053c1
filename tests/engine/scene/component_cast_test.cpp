#include "engine/scene/component_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace {

using engine::Component;
using engine::ComponentCast;

// An interface a component may take on beside Component, so a cast has to move the pointer.
class Tappable {
 public:
  virtual ~Tappable() = default;
};

template <int N>
class Plain : public Component {};

template <int N>
class WithTaps : public Component, public Tappable {};

template <class T>
std::unique_ptr<Component> Make() {
  return std::make_unique<T>();
}

// Many more kinds than the answers kept in front of the full map, asked about in turns, so that
// kinds meet in one kept answer and push each other out; every answer must stay that kind's own.
TEST(ComponentCastTest, EveryKindKeepsItsOwnAnswerWhenManyAreAskedInTurns) {
  std::vector<std::pair<std::unique_ptr<Component>, bool>> kinds;
  auto add = [&]<int... N>(std::integer_sequence<int, N...>) {
    (kinds.emplace_back(Make<Plain<N>>(), false), ...);
    (kinds.emplace_back(Make<WithTaps<N>>(), true), ...);
  };
  add(std::make_integer_sequence<int, 90>{});
  for (int round = 0; round < 3; ++round) {
    for (auto& [component, tappable] : kinds) {
      Tappable* cast = ComponentCast<Tappable>(component.get());
      ASSERT_EQ(cast != nullptr, tappable) << "round " << round;
      if (!cast) continue;
      EXPECT_EQ(cast, dynamic_cast<Tappable*>(component.get())) << "the pointer moved to the interface";
    }
    // A cast to a component's own class never moves the pointer.
    for (auto& [component, tappable] : kinds)
      EXPECT_EQ(ComponentCast<Component>(component.get()), component.get());
  }
}

}  // namespace
