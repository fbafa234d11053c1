/*
 * Checks Pending, a result that is completed once and that tasks can await or plain code can read
 * and subscribe to. Copies share one state, so completing one copy is seen through the others. A
 * waiting task goes on in a later frame pass, while callbacks run inside Complete.
 */
#include "engine/task/pending.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/task/scheduler.h"

namespace engine {
namespace {

struct Owner : Object {};

// The task frame holds its own copy of reply; got and steps must outlive the task.
Task<> Receive(Pending<std::string> reply, std::string* got, int* steps) {
  ++*steps;
  *got = co_await reply;
  ++*steps;
}

TEST(PendingTest, AwaitingTaskResumesAtTheNextFramePassAfterCompletion) {
  TaskScheduler scheduler;
  Pending<std::string> reply;
  std::string got;
  int steps = 0;
  scheduler.Start(Receive(reply, &got, &steps));
  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeFrame();
  EXPECT_EQ(steps, 1);

  EXPECT_TRUE(reply.Complete("ok"));
  EXPECT_EQ(steps, 1) << "the producer's call must not run the task";
  scheduler.ResumeEndOfFrame();
  EXPECT_EQ(steps, 1);
  Time::BeginFrame(1 / 60.0f);
  scheduler.ResumeFrame();
  EXPECT_EQ(got, "ok");
  EXPECT_EQ(steps, 2);
}

TEST(PendingTest, AlreadyCompleteResultContinuesInsideTheStep) {
  TaskScheduler scheduler;
  std::string got;
  int steps = 0;
  // No frame pass runs here: awaiting a finished result does not suspend, so both steps happen
  // inside Start.
  scheduler.Start(Receive(Pending<std::string>::Done("cached"), &got, &steps));
  EXPECT_EQ(got, "cached");
  EXPECT_EQ(steps, 2);
}

TEST(PendingTest, PlainCodeReadsTheResultAndGetsCallbacksInOrder) {
  Pending<int> pending;
  std::vector<std::string> calls;
  auto owner = std::make_unique<Owner>();
  pending.OnDone([&](int v) { calls.push_back("first " + std::to_string(v)); });
  pending.OnDone(owner.get(), [&](int) { calls.push_back("owned"); });
  pending.OnDone([&](int v) { calls.push_back("last " + std::to_string(v)); });
  EXPECT_FALSE(pending.IsDone());
  EXPECT_FALSE(pending.Result().has_value());

  // The owned callback is dropped because its owner dies before the completion.
  owner.reset();
  Pending<int> copy = pending;
  EXPECT_TRUE(copy.Complete(7));
  EXPECT_FALSE(pending.Complete(8)) << "only the first completion counts";
  EXPECT_TRUE(pending.IsDone());
  EXPECT_EQ(pending.Result(), 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "last 7"}));

  // Subscribing after completion calls back at once with the stored 7, not the refused 8.
  pending.OnDone([&](int v) { calls.push_back("late " + std::to_string(v)); });
  EXPECT_EQ(calls.back(), "late 7");
}

}  // namespace
}  // namespace engine
