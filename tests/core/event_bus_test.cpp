/*
 * Exercises the event bus: callbacks are chained per event key, a trigger calls them in the order
 * they were added, and the argument types must match those of the chain. Callbacks write their
 * names into a list and the log is captured, so a case can tell a silent no-op from a reported
 * mismatch. Adding or removing with other types throws, while triggering with them only logs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/event_dispatcher.h"
#include "engine/app/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using plumora::EventCallback;
using plumora::EventDispatcher;
using plumora::EventNameDataBase;
using plumora::EventTypeError;

// The cases share this key and leave callbacks on it, yet each counts on starting with an empty
// chain.
constexpr auto kEvent = EventNameDataBase::imAEvent;

class EventBusTest : public ::testing::Test {
 protected:
  // Each call makes a distinct callback, even for the same name, so a case that wants to remove
  // one must keep the object it added.
  EventCallback<> Named(const char* name) {
    return [this, name] { calls.push_back(name); };
  }
  engine::Scene scene;
  EventDispatcher& bus = EventDispatcher::Instance();
  LogCapture log;
  std::vector<std::string> calls;
};

TEST_F(EventBusTest, TriggerCallsInOrderAndSurvivesAThrowingCallback) {
  bus.TriggerEvent(kEvent);  // never subscribed
  EXPECT_TRUE(log.Lines().empty());

  // Notes its name before throwing, so the list proves that it ran and that C was still called
  // after it.
  EventCallback<> b = [this] {
    calls.push_back("B");
    throw std::runtime_error("boom");
  };
  bus.AddEvent(kEvent, Named("A"));
  bus.AddEvent(kEvent, b);
  bus.AddEvent(kEvent, Named("C"));
  bus.TriggerEvent(kEvent);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(EventBusTest, SelfRemovalCountsFromTheNextTrigger) {
  EventCallback<> once;
  // Captured by reference, because the callback must pass itself to RemoveEvent; the variable
  // therefore has to outlive the triggers.
  once = [this, &once] {
    calls.push_back("once");
    bus.RemoveEvent(kEvent, once);
    bus.AddEvent(kEvent, Named("added"));
  };
  bus.AddEvent(kEvent, once);
  bus.AddEvent(kEvent, Named("stay"));
  // The running trigger keeps to the chain it started with: "stay" is not skipped by the removal
  // before it, and "added" has to wait for the next trigger.
  bus.TriggerEvent(kEvent);
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "stay"}));
  calls.clear();
  bus.TriggerEvent(kEvent);
  EXPECT_EQ(calls, (std::vector<std::string>{"stay", "added"}));
}

TEST_F(EventBusTest, RemoveTakesAwayOneOccurrenceOfTheSameCallback) {
  EventCallback<> a = Named("A");
  bus.AddEvent(kEvent, a);
  bus.AddEvent(kEvent, a);
  bus.RemoveEvent(kEvent, a);
  bus.RemoveEvent(kEvent, Named("A"));  // equal text, another callback: nothing removed
  bus.TriggerEvent(kEvent);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  // Takes away the second entry. Triggering the emptied chain then calls nothing and logs nothing.
  bus.RemoveEvent(kEvent, a);
  calls.clear();
  bus.TriggerEvent(kEvent);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventBusTest, RemoveRemovesTheLastOccurrence) {
  // With A B A, removing A once must leave A B, not B A.
  EventCallback<> a = Named("A");
  bus.AddEvent(kEvent, a);
  bus.AddEvent(kEvent, Named("B"));
  bus.AddEvent(kEvent, a);
  bus.RemoveEvent(kEvent, a);
  bus.TriggerEvent(kEvent);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventBusTest, TriggerWithOtherArgumentsLogsAndCallsNothing) {
  int received = 0;
  EventCallback<int> score = [&](int v) { received += v; };
  bus.AddEvent(kEvent, score);
  bus.AddEvent(kEvent, score);
  bus.TriggerEvent(kEvent);
  // The float is not converted to the int that the callbacks take; the types have to match
  // exactly.
  bus.TriggerEvent(kEvent, 1.5f);
  EXPECT_EQ(received, 0);
  auto lines = log.Lines();
  // One line per trigger, not per callback: two callbacks and two failed triggers give two lines,
  // not four.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "imAEvent---该事件不存在!");

  bus.TriggerEvent(kEvent, 4);
  // Both entries are still subscribed after the failed triggers, so 4 arrives twice.
  EXPECT_EQ(received, 8);

  // A value without a member name is a key of its own and reads as its number.
  auto unnamed = static_cast<EventNameDataBase>(7);
  bus.AddEvent(unnamed, Named("x"));
  bus.TriggerEvent(unnamed, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "7---该事件不存在!"));
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, AddOrRemoveWithOtherArgumentsThrowsAndLeavesTheChain) {
  bus.AddEvent(kEvent, Named("A"));
  EventCallback<int> other = [](int) {};
  // The type is checked before the chain is touched, so "A" is still called afterwards.
  EXPECT_THROW(bus.AddEvent(kEvent, other), EventTypeError);
  EXPECT_THROW(bus.RemoveEvent(kEvent, other), EventTypeError);
  bus.TriggerEvent(kEvent);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventBusTest, AnEmptiedChainTakesAnySignature) {
  EventCallback<> a = Named("A");
  bus.AddEvent(kEvent, a);
  bus.RemoveEvent(kEvent, a);
  bus.TriggerEvent(kEvent);  // empty chain: silent
  EXPECT_TRUE(log.Lines().empty());

  // Removing the last callback also drops the chain's signature, so a callback with three
  // arguments fits where one without any was before.
  std::string got;
  auto shared = std::make_shared<int>(1);
  EventCallback<int, std::string, std::shared_ptr<int>> three = [&](int n, std::string s, std::shared_ptr<int> p) {
    got = std::to_string(n) + s;
    *p = 9;
  };
  bus.AddEvent(kEvent, three);
  // Spelled as std::string so that the argument has the very type the callback declares; a bare
  // literal would be a different one.
  bus.TriggerEvent(kEvent, 2, std::string("x"), shared);
  EXPECT_EQ(got, "2x");
  EXPECT_EQ(*shared, 9);  // objects are shared with the callback, not copied
}

}  // namespace
