/*
 * Exercises a state machine keyed by an enum, in which each state maps to one action that
 * ChangeState runs. The actions write into captured locals, and the tests compare those with the
 * current state and the errors caught by LogCapture. A LogCapture has to exist before the calls
 * whose errors it should see.
 */
#include "core/lite_fsm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using plumora::LiteFSM;

enum class WatermelonState { Stay = 0, OnCollision = 1 };

TEST(LiteFSMTest, ChangeRunsTheStatesActionEveryTime) {
  LiteFSM<WatermelonState> fsm(WatermelonState::Stay);
  std::vector<std::string> journal;
  fsm.AddState(WatermelonState::Stay, [&] { journal.push_back("stay"); });
  fsm.AddState(WatermelonState::OnCollision, [&] {
    // The action runs before the state changes.
    journal.push_back(fsm.NowState() == WatermelonState::Stay ? "hit from stay" : "hit again");
  });
  fsm.ChangeState(WatermelonState::OnCollision);
  fsm.ChangeState(WatermelonState::OnCollision);
  fsm.ChangeState(WatermelonState::Stay);
  EXPECT_EQ(journal, (std::vector<std::string>{"hit from stay", "hit again", "stay"}));
  EXPECT_EQ(fsm.NowState(), WatermelonState::Stay);
}

TEST(LiteFSMTest, UnknownAndDuplicateStatesAreLoggedAndChangeNothing) {
  LiteFSM<WatermelonState> fsm(WatermelonState::Stay);
  std::string ran;
  fsm.AddState(WatermelonState::OnCollision, [&] { ran += "first"; });
  LogCapture log;
  // The key is already taken, so this logs an error and the first action stays in place; the
  // change below therefore appends "first" and not "second".
  fsm.AddState(WatermelonState::OnCollision, [&] { ran += "second"; });
  fsm.ChangeState(WatermelonState::OnCollision);
  EXPECT_EQ(ran, "first");
  fsm.RemoveState(WatermelonState::OnCollision);
  fsm.RemoveState(WatermelonState::OnCollision);
  // Stay is the start state but was never added, so it has no entry: the change is logged as an
  // error and the machine remains in OnCollision.
  fsm.ChangeState(WatermelonState::Stay);
  EXPECT_EQ(fsm.NowState(), WatermelonState::OnCollision);
  std::vector<std::string> errors;
  for (auto& line : log.Lines()) {
    EXPECT_EQ(line.level, LogLevel::Error);
    errors.push_back(line.text);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{"stateName is already exist", "stateName is not exist",
                                              "stateName is not exist"}));
}

TEST(LiteFSMTest, MachineNotYetCreatedSaysSoButStillWorks) {
  LiteFSM<WatermelonState> fsm;
  LogCapture log;
  int ran = 0;
  fsm.AddState(WatermelonState::OnCollision, [&] { ++ran; });
  fsm.ChangeState(WatermelonState::OnCollision);
  fsm.RemoveState(WatermelonState::OnCollision);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(fsm.NowState(), WatermelonState::OnCollision);
  // Three calls, three errors: having no start state is reported, yet the action ran and the state
  // moved.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LiteFSM未初始化"));
}

}  // namespace
