// The analytics report over a small event file written in the game's own line format, across the
// rotated file and the current one: sessions, games (the menu's double start report counted
// once), game lengths, scores, levels, the video and purchase funnels, and a page of charts.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "engine/platform/analytics_sdk.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;
using engine::AnalyticsParameter;

// A status of -1 means there is no exit code: the pipe did not open, or the process ended without
// a normal exit.
struct ReportRun {
  int status = -1;
  std::string output;
};

ReportRun Report(const fs::path& folder) {
  // The quotes keep a path with spaces in one piece. Error output is merged in because popen
  // passes on standard output alone, and the tests look for messages in either.
  std::string command =
      "'" + (plumora::testing::SourceTree() / "scripts" / "analytics-report").string() + "' '" + folder.string() + "' 2>&1";
  ReportRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  // Called after the output has been read to its end, so the script is not cut off by a closed
  // pipe. It waits for the process and returns a wait status, which still has to be decoded.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class AnalyticsReportTest : public ::testing::Test {
 protected:
  // Every event gets the same timestamp, so the game lengths the report prints have to come from
  // the "time" parameter of s_game_finish.
  void Event(std::ofstream& file, std::string_view name, std::vector<AnalyticsParameter> parameters = {}) {
    file << engine::AnalyticsSdk::EventLine("2026-12-23T12:00:00Z", name, parameters) << "\n";
  }
  void Text(std::ofstream& file, std::string_view name, std::string_view key, std::string value) {
    Event(file, name, {{std::string(key), std::move(value)}});
  }
  void Start(std::ofstream& file, std::int64_t stage) { Event(file, "s_game_start", {{"stage", stage}}); }
  void Finish(std::ofstream& file, double seconds) {
    Event(file, "s_game_finish", {{"time", seconds}, {"num", std::int64_t{0}}});
  }

  testing::TempDir dir_;
};

TEST_F(AnalyticsReportTest, SummarisesBothFilesAndDrawsThePage) {
  {
    // The inner block closes the stream, so the lines are on disk before the report reads them.
    std::ofstream old(dir_.path / "analytics.jsonl.1");
    Event(old, "fb_mobile_activate_app");
    Start(old, 2);  // the menu's start, reported twice
    Start(old, 3);
    Finish(old, 10);
    Event(old, "s_retry_click", {{"status", std::int64_t{1}}});
    Start(old, 4);
    Finish(old, 20);
    Text(old, "s_level_start", "level", "10");
    Text(old, "s_level_start", "level", "2");
  }
  {
    std::ofstream now(dir_.path / "analytics.jsonl");
    Event(now, "fb_mobile_activate_app");
    Start(now, 2);
    Start(now, 3);
    Finish(now, 60);
    // Has no closing quote or brace. The report must count this line as skipped and still read the
    // events after it.
    now << "{\"time\":\"2026-12-23T12:00:00Z\",\"event\":\"s_game_fin\n";  // cut off by a full disk
    for (const char* score : {"120", "480", "1500"})
      Event(now, "s_AntiCheck", {{"useID", std::string("u")}, {"score", std::string(score)}});
    Text(now, "s_level_start", "level", "2");
    Text(now, "s_level_finish", "level", "2");
    for (const char* name : {"s_video_trigger", "s_video_trigger", "s_video_trigger", "s_SkinPage_Buy_Click",
                             "s_SkinPage_Buy_Click", "s_SkinPage_Buy_Success", "s_SkinPage_Buy_Fail", "s_CartButton"})
      Event(now, name);
    Text(now, "s_user_clickvideo_fail", "type", "goldShopAd");
    Text(now, "s_video_imp", "type", "goldShopAd");
    Text(now, "s_video_imp", "type", "dailyCheckIn_DoubleReward");
    Text(now, "s_user_clickvideo", "type", "goldShopAd");
  }

  ReportRun run = Report(dir_.path);
  ASSERT_EQ(run.status, 0) << run.output;
  // Five start reports make three games, as each 2-then-3 pair counts once. Lengths 10, 20 and 60
  // give mean 30 and median 20. Level 2 was started once in each file and finished once, hence "2
  // / 1", and it comes before level 10 because levels sort as numbers, not as text.
  for (const char* line : {
           "(1 unreadable lines skipped)",
           "Play sessions: 2",
           "Games started: 3 (5 start reports)",
           "Games finished: 3",
           "Game length: mean 30.0 s, median 20.0 s",
           "Submitted scores: 3",
           "  level    2  2 / 1\n  level   10  1 / 0",
           "asked for 3 -> none ready 1 -> shown 2 -> tapped 1",
           "skin tapped to buy 2, bought 1, not enough gold 1, gold shop opened 1",
       })
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  // A bucket includes its lower edge: the 60 s game falls in 60–120 and leaves 30–60 empty. Scores
  // 120 and 1500 land in 100–200 and 1000–2000.
  for (const char* bucket : {"     30–60 s  0", "     60–120 s  1", "     100–200  1", "   1000–2000  1"})
    EXPECT_NE(run.output.find(bucket), std::string::npos) << bucket << "\n" << run.output;

  // The script writes its page into the folder it was given, next to the event files.
  std::ifstream in(dir_.path / "analytics-report.html");
  std::stringstream page;
  page << in.rdbuf();
  std::string html = page.str();
  size_t charts = 0;
  // Searching from at + 1 steps past the match just counted; from at it would find the same one
  // forever.
  for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++charts;
  EXPECT_EQ(charts, 5u);
  EXPECT_NE(html.find("<title>L10: 1</title>"), std::string::npos);
  // Nothing is fetched: no scripts, style sheets or pictures from anywhere.
  for (const char* fetch : {"<script", "<link", "<img", "src=", "url("})
    EXPECT_EQ(html.find(fetch), std::string::npos) << fetch;
}

// Status 1 is the script's own answer; a shell that could not find the script would give 127. The
// message check rules out some other failure with status 1.
TEST_F(AnalyticsReportTest, AFolderWithoutEventsSaysSo) {
  ReportRun run = Report(dir_.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no analytics.jsonl in"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace plumora
