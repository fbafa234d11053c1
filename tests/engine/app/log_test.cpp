/*
 * Checks where log messages go: to stderr, as Log::SetEnabled and PLUMORA_LOG decide, and to
 * LogCapture objects even while output is off. The switch and the variable belong to the whole
 * process, so the fixture clears the variable before each test and restores it afterwards, leaving
 * the switch on. Stderr runs a piece of code and returns what it printed, which the tests search
 * for the lines of LogOneOfEach.
 */
#include "engine/app/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace engine {
namespace {

// Restores PLUMORA_LOG and the output switch, which every test here changes.
class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied before unsetenv, which may invalidate the pointer getenv returned.
    if (const char* value = std::getenv("PLUMORA_LOG")) saved_ = value;
    unsetenv("PLUMORA_LOG");
  }
  void TearDown() override {
    // An empty optional means the variable was not set at all, which differs from being set to an
    // empty string.
    if (saved_) {
      setenv("PLUMORA_LOG", saved_->c_str(), 1);
    } else {
      unsetenv("PLUMORA_LOG");
    }
    Log::SetEnabled(true);
  }

  // What reaches stderr while `body` runs.
  template <typename Body>
  static std::string Stderr(Body body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
  }

  static void LogOneOfEach() {
    Log::Info("info line {}", 1);
    Log::Warning("warning line {}", 2);
    Log::Error("error line {}", 3);
  }

  std::optional<std::string> saved_;
};

TEST_F(LogTest, CaptureSeesEveryMessageWhileOutputIsOff) {
  Log::SetEnabled(false);
  LogCapture log;
  std::string printed = Stderr([] {
    LogOneOfEach();
    // With no arguments to fill in, the braces must not be parsed as a format.
    Log::Error("{braces} in a plain message are text");
  });

  EXPECT_EQ(printed, "");
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.Lines()[0].text, "info line 1");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "warning line 2"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "{braces} in a plain message are text"));
}

TEST_F(LogTest, OutputShowsMessagesWhenEnabled) {
  Log::SetEnabled(true);
  std::string printed = Stderr(LogOneOfEach);
  EXPECT_NE(printed.find("info line 1"), std::string::npos);
  EXPECT_NE(printed.find("warning line 2"), std::string::npos);
  EXPECT_NE(printed.find("error line 3"), std::string::npos);
}

TEST_F(LogTest, EnvironmentVariableWinsOverDisabledOutput) {
  struct Case {
    const char* value;
    bool info, warning, error;
  };
  // A level name lets through that level and the graver ones, in either case of letters; an empty
  // value silences everything like "0", and an unknown word shows everything.
  const Case cases[] = {
      {"1", true, true, true},          {"info", true, true, true},      {"WARNING", false, true, true},
      {"warn", false, true, true},      {"error", false, false, true},   {"0", false, false, false},
      {"", false, false, false},        {"loud", true, true, true},
  };
  for (const Case& c : cases) {
    setenv("PLUMORA_LOG", c.value, 1);
    // SetEnabled runs after setenv and inside the capture, because that call reads the variable
    // and prints the complaint about an unknown value.
    std::string printed = Stderr([] {
      Log::SetEnabled(false);
      LogOneOfEach();
    });
    EXPECT_EQ(printed.find("info line") != std::string::npos, c.info) << c.value;
    EXPECT_EQ(printed.find("warning line") != std::string::npos, c.warning) << c.value;
    EXPECT_EQ(printed.find("error line") != std::string::npos, c.error) << c.value;
  }
  // A value it does not understand says so.
  setenv("PLUMORA_LOG", "loud", 1);
  EXPECT_NE(Stderr([] { Log::SetEnabled(false); }).find("PLUMORA_LOG='loud'"), std::string::npos);
}

TEST_F(LogTest, NestedCapturesSeeMessagesFromWorkerThreads) {
  Log::SetEnabled(false);
  LogCapture outer;
  {
    LogCapture inner;
    auto worker = [](int id) {
      for (int i = 0; i < 500; ++i) Log::Warning("worker {} line {}", id, i);
    };
    std::thread a(worker, 1), b(worker, 2);
    // Both threads must finish before counting: 2 workers with 500 lines each make 1000.
    a.join();
    b.join();
    EXPECT_EQ(inner.Count(LogLevel::Warning), 1000);
    EXPECT_TRUE(inner.Contains(LogLevel::Warning, "worker 2 line 499"));
  }
  Log::Info("after the inner capture");
  EXPECT_EQ(outer.Count(LogLevel::Warning), 1000);
  EXPECT_TRUE(outer.Contains(LogLevel::Info, "after the inner capture"));
}

}  // namespace
}  // namespace engine
