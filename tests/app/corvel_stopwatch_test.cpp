/*
 * Checks through the captured log that an End reports a total only when a Start precedes it, and
 * an error otherwise.
 */
#include "app/corvel_stopwatch.h"

#include <gtest/gtest.h>

#include "engine/app/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using plumora::CorvelStopwatch;

TEST(CorvelStopwatchTest, EndMustFollowAStart) {
  LogCapture log;
  CorvelStopwatch::End("TavolConfigController");  // never started
  CorvelStopwatch::Start();
  CorvelStopwatch::End("LoadConfig");
  CorvelStopwatch::End("LoadConfig");  // the pair is used up
  auto lines = log.Lines();
  // Three End calls give three lines, in call order: error, total, error; Start adds none.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "CorvelStopwatch Start and End Method应该配对使用");
  EXPECT_EQ(lines[1].level, LogLevel::Info);
  // The measured time differs from run to run, so only the text around it is compared.
  EXPECT_TRUE(lines[1].text.starts_with("Stopwatch total:")) << lines[1].text;
  EXPECT_TRUE(lines[1].text.ends_with(" ms ----------LoadConfig")) << lines[1].text;
  EXPECT_EQ(lines[2].text, lines[0].text);
}

}  // namespace
