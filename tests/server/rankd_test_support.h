#pragma once
// What the rank service's tests share: a Redis server of their own on a free loopback port, the
// service as a real process, the development keys, and a client that builds requests the way the
// game does (body fields, authentication text, RSA-OAEP block, Base64).
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rankd::testing {

// 2026-12-23 12:00:00 UTC, the harness's day; 21:00 in UTC+9, so the game day began at 15:00
// UTC the day before.
constexpr std::int64_t kTestNow = 1798027200;

// A loopback port nobody listens on right now.
int FreeLoopbackPort();

std::filesystem::path SourceDir();
std::string ReadFile(const std::filesystem::path& file);

// The development key pair and shared key the repository ships for local play.
struct DevKeys {
  std::filesystem::path privateKey;     // a copy only the owner can read, in the given folder
  std::filesystem::path sharedKeyFile;
  std::string publicKeyXml;             // as the game ships it
  std::string sharedKey;
};
DevKeys CopyDevKeys(const std::filesystem::path& dir);

// A program started with an argument vector, its stdout and stderr going to one file.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& output);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  std::string Output() const;
  // Sends SIGTERM and waits; the exit status, or -1 when it did not stop within `seconds`
  // (then it is killed).
  int Stop(double seconds = 10);
  // Waits for the program to end by itself; its exit status, or -1 after `seconds`.
  int Wait(double seconds = 10);

 private:
  pid_t pid_ = -1;
  std::filesystem::path output_;
};

// redis-server on a free loopback port, nothing saved to disk, stopped with the object; `options`
// are added to its command line.
class RedisServer {
 public:
  explicit RedisServer(const std::filesystem::path& dir, const std::vector<std::string>& options = {});
  bool Ready() const { return ready_; }
  int Port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  int port_ = 0;
  bool ready_ = false;
  std::unique_ptr<ChildProcess> process_;
};

// Redis Cluster of three masters on loopback, each with a third of the slots.
class RedisCluster {
 public:
  explicit RedisCluster(const std::filesystem::path& dir);
  // Every slot is served and takes writes.
  bool Ready() const { return ready_; }
  // A node that does not keep the slot of `key`, so a client sent there is redirected first.
  std::string UrlAwayFrom(const std::string& key) const;
  // Begins moving the slot of `key` from the node that keeps it to another, and moves the slot's
  // keys across: from now on the first node sends each key of the slot to the second ("ASK").
  bool BeginMovingSlotOf(const std::string& key);
  // Moves the keys still on the first node and gives the slot to the second ("MOVED"), once every
  // node agrees it has.
  bool FinishMovingSlot();

 private:
  struct Move {
    std::string slot;
    size_t from = 0, to = 0;
  };
  std::string IdOf(size_t node) const;
  // What the node knows of the cluster: every node's epoch and slots; empty while the node is not
  // yet serving every slot or is still linking to the others.
  std::string ViewFrom(size_t node) const;
  // Gives each node its third of the slots and has the first node meet the others.
  void Introduce() const;
  // Waits (`within` at most) until every node serves every slot and all agree on who keeps which,
  // under distinct epochs; whether they came to agree.
  bool Settle(std::chrono::seconds within) const;
  bool MoveKeys(const Move& move) const;
  std::optional<Move> moving_;
  std::vector<std::unique_ptr<RedisServer>> nodes_;
  std::filesystem::path dir_;
  bool ready_ = false;
};

// redis-cli's answer to a command sent to 127.0.0.1:`port`, without its line break.
std::string RedisCli(const std::filesystem::path& dir, int port, const std::vector<std::string>& command);

// plumora-rankd as players meet it: the built program on a free loopback port.
class RankdProcess {
 public:
  RankdProcess(const std::vector<std::string>& args, const std::filesystem::path& output);
  // The port from the first stdout line, once it says "listening on http(s)://127.0.0.1:PORT".
  std::optional<int> Port() const { return port_; }
  std::string FirstLine() const { return firstLine_; }
  ChildProcess& Process() { return process_; }

 private:
  ChildProcess process_;
  std::optional<int> port_;
  std::string firstLine_;
};
std::string RankdExecutable();

// Builds request bodies as the game does.
class GameClient {
 public:
  GameClient(std::string publicKeyXml, std::string sharedKey)
      : publicKeyXml_(std::move(publicKeyXml)), sharedKey_(std::move(sharedKey)) {}

  // A score submission whose block says `blockScore` (the body's score unless given), stamped
  // `time`, with a fresh request id unless one is given.
  nlohmann::ordered_json Score(const std::string& userId, const std::string& name, std::int64_t score,
                               const std::string& country, std::int64_t time,
                               std::optional<std::string> requestId = std::nullopt,
                               std::optional<std::int64_t> blockScore = std::nullopt) const;
  std::string Block(const std::string& text) const;
  // The recording of the game whose score went under `requestId` (RankID 8).
  static nlohmann::ordered_json Recording(const std::string& userId, const std::string& requestId,
                                          const std::string& recording);
  std::string AuthText(std::int64_t time, const std::string& requestId, std::int64_t score,
                       const std::string& key) const;
  const std::string& SharedKey() const { return sharedKey_; }

 private:
  std::string publicKeyXml_;
  std::string sharedKey_;
  mutable int requestCount_ = 0;
};

struct HttpResult {
  int status = 0;  // 0: no answer
  nlohmann::json body;
};
HttpResult PostRaw(int port, const std::string& body);
HttpResult Post(int port, const nlohmann::ordered_json& body);
// GET /status: the held scores waiting and the verifications done.
HttpResult Status(int port);

}  // namespace rankd::testing
