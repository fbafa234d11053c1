#pragma once
// The game booted headless in front of a small rank service of the test's own: it answers the
// board, neighbour and score requests with the rows and ranks the test sets, so the rank views
// and the end-of-game submission run through the real client, HTTP and all.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "engine/app/log.h"
#include "engine/gui/text.h"
#include "engine/scene/scene_node.h"
#include "engine/store/player_prefs.h"
#include "support/harness.h"
#include "support/loopback_http_server.h"

namespace plumora::testing {

struct BoardRow {
  std::string name;
  int score;
};

class RankServiceStub {
 public:
  // Rows of today's, this month's and the all-time global boards.
  std::vector<BoardRow> daily, monthly, allTime;
  // Ranks of the reply to a score: day, month, all time. Empty texts leave the field out.
  std::string rankDay = "1", rankMonth = "1", rankHis = "1";
  int scoreStatus = 200;
  // Scores get no answer at all, as from a service that hangs.
  bool holdScores = false;
  // The neighbour rows of each board: (name, score, rank) and the board's player count.
  struct Neighbour {
    std::string name;
    int score;
    int rank;
  };
  std::vector<Neighbour> neighboursDay, neighboursMonth, neighboursHis;
  std::string countDay = "120", countMonth = "3400", countHis = "56000";

  LoopbackHttpServer::Reply Answer(const LoopbackHttpServer::Request& request) {
    std::lock_guard lock(mutex);
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object()) return {400, R"({"error":"bad json"})"};
    if (body.contains("inputs")) {
      ++scoresReceived;
      if (holdScores) return {.silent = true};
      nlohmann::json rank = nlohmann::json::object();
      rank["Username"] = body.value("Username", "");
      rank["Score"] = std::to_string(body.value("Score", 0));
      if (!rankDay.empty()) rank["RankDay"] = rankDay;
      if (!rankMonth.empty()) rank["RankMonth"] = rankMonth;
      if (!rankHis.empty()) rank["RankHis"] = rankHis;
      return {scoreStatus, nlohmann::json{{"Rank", rank}}.dump()};
    }
    int id = body.value("RankID", -1);
    auto board = [](const std::vector<BoardRow>& rows, const char* field) {
      nlohmann::json list = nlohmann::json::array();
      for (size_t i = 0; i < rows.size(); ++i)
        list.push_back({{"UserID", "u" + std::to_string(i)},
                        {"Username", rows[i].name},
                        {"Country", "English"},
                        {field, std::to_string(rows[i].score)}});
      return nlohmann::json{{"Rank", list}}.dump();
    };
    auto strip = [](const std::vector<Neighbour>& rows, const char* score, const char* rank, const char* count,
                    const std::string& players) {
      nlohmann::json list = nlohmann::json::array();
      for (const Neighbour& n : rows)
        list.push_back({{"Username", n.name},
                        {"Country", "English"},
                        {score, std::to_string(n.score)},
                        {rank, std::to_string(n.rank)},
                        {count, players}});
      return list;
    };
    switch (id) {
      case 3:
        return {200, board(daily, "Day_Score")};
      case 4:
        return {200, board(monthly, "Month_Score")};
      case 5:
        return {200, board(allTime, "History_Score")};
      case 7:
        ++neighbourRequests;
        return {200,
                nlohmann::json{
                    {"RankDay", strip(neighboursDay, "Day_Score", "RankDay", "RankDay_User", countDay)},
                    {"RankMonth", strip(neighboursMonth, "Month_Score", "RankMonth", "RankMon_User", countMonth)},
                    {"RankHis", strip(neighboursHis, "History_Score", "RankHis", "RankHis_User", countHis)}}
                    .dump()};
    }
    return {400, R"({"error":"unknown RankID"})"};
  }

  std::mutex mutex;
  int scoresReceived = 0;
  int neighbourRequests = 0;
};

// Boots the game against the stub and waits for the end of start-up.
class RankScreensFixture : public ::testing::Test {
 protected:
  void Boot() {
    engine::PlayerPrefs::SetString("UserName", "Tester");
    auto* init = game->Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(game->RunUntil([&] { return init->Finished(); }, 5));
    if (engine::SceneNode* cover = game->Find("softLoadingObj")) cover->SetActive(false);
  }

  void SetUp() override {
    game = std::make_unique<GameHarness>(HarnessOptions{.rankUrl = server.Url("/rank")});
    Boot();
  }

  // Changes what the service answers, under its lock (requests may be on their way).
  template <class F>
  void Configure(F change) {
    std::lock_guard lock(service.mutex);
    change(service);
  }

  // The text of the node at `path` ("a/b/c": a somewhere below the root, b below a, ...).
  std::string TextAt(std::string_view path) {
    engine::SceneNode* node = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = std::min(path.find('/', start), path.size());
      std::string_view name = path.substr(start, end - start);
      node = node ? node->FindDescendant(name) : game->Find(name);
      if (!node) return "<no " + std::string(path) + ">";
      start = end + 1;
    }
    auto* text = node->GetComponent<engine::Text>();
    return text ? text->text() : "<no text at " + std::string(path) + ">";
  }

  int ScoresReceived() {
    std::lock_guard lock(service.mutex);
    return service.scoresReceived;
  }

  engine::LogCapture log;
  RankServiceStub service;
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& r) { return service.Answer(r); }};
  std::unique_ptr<GameHarness> game;
};

}  // namespace plumora::testing
