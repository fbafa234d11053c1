/*
 * Runs the service and Redis as real child processes on loopback ports and plays the game's side
 * towards them. ChildProcess starts a program with its output in a file; RankdProcess polls that
 * file for the port, and RedisServer and RedisCli are built on the same class. RedisCluster joins
 * three servers and steers them through redis-cli until their views agree. GameClient encrypts the
 * text that vouches for a score, and the Post functions carry it over HTTP. Waiting is done by
 * polling up to a limit, so a failed start shows as a missing port or a server that is not ready.
 */
#include "server/rankd_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/crypto/base64.h"
#include "engine/crypto/guid.h"
#include "engine/crypto/rsa_oaep.h"
#include "support/source_tree.h"

namespace rankd::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

}  // namespace

// A file that cannot be opened reads as an empty string, so polling an output file before it has
// content does no harm.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binding to port 0 makes the system choose, and getsockname tells which port it was. The socket
// is closed before the caller uses the port, so another program may take it in between;
// RedisServer therefore makes up to three attempts.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

fs::path SourceDir() { return plumora::testing::SourceTree(); }

std::string RankdExecutable() { return PLUMORA_RANKD_EXE; }

DevKeys CopyDevKeys(const fs::path& dir) {
  DevKeys keys;
  keys.privateKey = dir / "private_key.pem";
  fs::copy_file(SourceDir() / "server/dev/private_key.pem", keys.privateKey, fs::copy_options::overwrite_existing);
  // The service refuses a private key that others can read, so the copy gets owner permissions
  // whatever the source tree has.
  fs::permissions(keys.privateKey, fs::perms::owner_read | fs::perms::owner_write);
  keys.sharedKeyFile = SourceDir() / "server/dev/shared_key";
  keys.sharedKey = ReadFile(keys.sharedKeyFile);
  keys.sharedKey.erase(keys.sharedKey.find_last_not_of("\r\n") + 1);
  keys.publicKeyXml = ReadFile(SourceDir() / "assets/RSAKey/public_key.xml");
  return keys;
}

// Standard output is opened first and standard error then duplicated from it, so both land in one
// file in the order written. posix_spawnp looks the program up in PATH. If it cannot be started
// pid_ becomes -1, on which Wait and Stop return -1.
ChildProcess::ChildProcess(const std::vector<std::string>& args, const fs::path& output) : output_(output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Stop() < 0) Wait(1);
}

std::string ChildProcess::Output() const { return ReadFile(output_); }

// Returns the exit status, or 128 plus the signal number for a killed child (SIGTERM, 15, gives
// 143), or -1 when time runs out. Once the child is reaped pid_ is cleared, because the system may
// give that number to another process.
int ChildProcess::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(5ms);
  }
  return -1;
}

// Asks with SIGTERM and, if time runs out, forces the end with SIGKILL; the blocking waitpid then
// reaps the child. The result -1 tells the caller that force was needed or that there was no
// child.
int ChildProcess::Stop(double seconds) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = Wait(seconds);
  if (status < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return status;
}

// Each attempt takes a new port, which also names the log and fills in {port}; options are copied
// per attempt so the placeholder survives for the next. Snapshots and the append-only file are
// off, so the data lives in memory alone.
RedisServer::RedisServer(const fs::path& dir, const std::vector<std::string>& options) {
  for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
    port_ = FreeLoopbackPort();
    std::vector<std::string> command = {"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save",
                                        "", "--appendonly", "no", "--dir", dir.string()};
    for (std::string option : options) {
      // A file of the server's own, named after its port.
      if (size_t at = option.find("{port}"); at != std::string::npos) option.replace(at, 6, std::to_string(port_));
      command.push_back(std::move(option));
    }
    process_ = std::make_unique<ChildProcess>(command, dir / ("redis-" + std::to_string(port_) + ".log"));
    // Up once it takes a connection.
    for (int i = 0; i < 200 && process_->Started() && !ready_; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(port_);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ready_ = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(fd);
      if (!ready_) std::this_thread::sleep_for(10ms);
    }
  }
}

// Returns what redis-cli printed, without the line ends. Server errors come back as text as well,
// so callers compare with "OK" or look for "MOVED" and do not go by an exit status.
std::string RedisCli(const fs::path& dir, int port, const std::vector<std::string>& command) {
  // A file of each call's own: calls from two threads at once must not read each other's answer.
  static std::atomic<int> calls{0};
  fs::path output = dir / ("redis-cli-" + std::to_string(port) + "-" + std::to_string(++calls) + ".out");
  std::vector<std::string> args = {"redis-cli", "-h", "127.0.0.1", "-p", std::to_string(port)};
  args.insert(args.end(), command.begin(), command.end());
  ChildProcess cli(args, output);
  cli.Wait(10);
  std::string text = ReadFile(output);
  fs::remove(output);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

RedisCluster::RedisCluster(const fs::path& dir) : dir_(dir) {
  for (int i = 0; i < 3; ++i) {
    // The cluster port is given because Redis would otherwise add 10000 to the server's port, and
    // a free port such as 60000 would end up past 65535.
    nodes_.push_back(std::make_unique<RedisServer>(
        dir, std::vector<std::string>{"--cluster-enabled", "yes", "--cluster-config-file", "nodes-{port}.conf",
                                      "--cluster-port", std::to_string(FreeLoopbackPort())}));
    if (!nodes_.back()->Ready()) return;
  }
  // A node forgets a meeting whose handshake did not finish within its timeout, as on a loaded
  // machine: the introductions go again until the nodes agree. Asked twice, a node refuses the
  // slots it has already and greets a node it knows: no harm done.
  const auto until = std::chrono::steady_clock::now() + 120s;
  while (!ready_ && std::chrono::steady_clock::now() < until) {
    Introduce();
    // A new cluster takes writes a couple of seconds after its nodes started.
    ready_ = Settle(10s);
  }
}

// The ranges share out the 16384 slots as 5461 + 5462 + 5461, so that no slot is without an owner.
// Node 0 is introduced to the other two, which then learn of each other through it.
void RedisCluster::Introduce() const {
  const char* ranges[3][2] = {{"0", "5460"}, {"5461", "10922"}, {"10923", "16383"}};
  for (int i = 0; i < 3; ++i) RedisCli(dir_, nodes_[i]->Port(), {"CLUSTER", "ADDSLOTSRANGE", ranges[i][0], ranges[i][1]});
  for (int i = 1; i < 3; ++i) {
    // The reply has the setting's name on one line and its value on the next; the text after the
    // last line break is the port.
    std::string bus = RedisCli(dir_, nodes_[i]->Port(), {"CONFIG", "GET", "cluster-port"});
    RedisCli(dir_, nodes_[0]->Port(),
             {"CLUSTER", "MEET", "127.0.0.1", std::to_string(nodes_[i]->Port()), bus.substr(bus.rfind('\n') + 1)});
  }
}

// Returns the cluster as one node sees it, or an empty string while it is unsettled. Entries hold
// id, epoch and slots, and leave out flags and ping times, which differ from node to node. Sorting
// makes the texts of two nodes comparable.
std::string RedisCluster::ViewFrom(size_t node) const {
  if (RedisCli(dir_, nodes_[node]->Port(), {"CLUSTER", "INFO"}).find("cluster_state:ok") == std::string::npos) return {};
  // Each line: id, address, flags, master, ping sent, pong received, config epoch, link, slots...
  std::istringstream lines(RedisCli(dir_, nodes_[node]->Port(), {"CLUSTER", "NODES"}));
  std::vector<std::string> view;
  std::set<std::string> epochs;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (fields.size() < 8 || fields[7] != "connected") return {};
    std::string entry = fields[0] + " epoch " + fields[6];
    for (size_t i = 8; i < fields.size(); ++i) entry += " " + fields[i];
    view.push_back(std::move(entry));
    epochs.insert(fields[6]);
  }
  // Two masters under one epoch are still settling which of them moves on: until then a node may
  // take back a slot that was handed on, and drop the keys that went with it.
  if (view.size() != nodes_.size() || epochs.size() != nodes_.size()) return {};
  std::sort(view.begin(), view.end());
  std::string joined;
  for (const std::string& entry : view) joined += entry + "\n";
  return joined;
}

bool RedisCluster::Settle(std::chrono::seconds within) const {
  // "cluster_state:ok" on every node comes before they agree on the epochs, so it is not enough.
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    std::string first = ViewFrom(0);
    bool agreed = !first.empty();
    for (size_t i = 1; i < nodes_.size() && agreed; ++i) agreed = ViewFrom(i) == first;
    if (agreed) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// A node that answers MOVED does not own the key's slot, so a client starting at this URL has to
// follow a redirection. The key need not exist.
std::string RedisCluster::UrlAwayFrom(const std::string& key) const {
  for (const auto& node : nodes_)
    if (RedisCli(dir_, node->Port(), {"GET", key}).starts_with("MOVED")) return node->Url();
  return {};
}

std::string RedisCluster::IdOf(size_t node) const { return RedisCli(dir_, nodes_[node]->Port(), {"CLUSTER", "MYID"}); }

// Takes up to 1000 keys, one per line, and stops migrating after the first failure. An empty slot
// counts as moved.
bool RedisCluster::MoveKeys(const Move& move) const {
  std::istringstream keys(RedisCli(dir_, nodes_[move.from]->Port(), {"CLUSTER", "GETKEYSINSLOT", move.slot, "1000"}));
  bool moved = true;
  for (std::string key; std::getline(keys, key);) {
    if (key.empty()) continue;
    moved = moved && RedisCli(dir_, nodes_[move.from]->Port(),
                              {"MIGRATE", "127.0.0.1", std::to_string(nodes_[move.to]->Port()), key, "0", "5000"}) == "OK";
  }
  return moved;
}

bool RedisCluster::BeginMovingSlotOf(const std::string& key) {
  Move move;
  move.slot = RedisCli(dir_, nodes_[0]->Port(), {"CLUSTER", "KEYSLOT", key});
  while (move.from < nodes_.size() && RedisCli(dir_, nodes_[move.from]->Port(), {"GET", key}).starts_with("MOVED"))
    ++move.from;
  if (move.from == nodes_.size()) return false;
  move.to = (move.from + 1) % nodes_.size();
  // The receiving node is told first: once the source is MIGRATING it sends clients on with ASK
  // for keys it no longer has, and the target must be ready for them. The slot stays in this state
  // until FinishMovingSlot.
  bool importing =
      RedisCli(dir_, nodes_[move.to]->Port(), {"CLUSTER", "SETSLOT", move.slot, "IMPORTING", IdOf(move.from)}) == "OK";
  bool migrating =
      RedisCli(dir_, nodes_[move.from]->Port(), {"CLUSTER", "SETSLOT", move.slot, "MIGRATING", IdOf(move.to)}) == "OK";
  moving_ = move;
  return importing && migrating && MoveKeys(move);
}

bool RedisCluster::FinishMovingSlot() {
  if (!moving_) return false;
  // Clearing moving_ here makes a second call return false instead of handing the slot over again.
  const Move move = *std::exchange(moving_, std::nullopt);
  bool moved = MoveKeys(move);
  const std::string owner = IdOf(move.to);
  // The new owner hears of it first, then the old one, then the third node. With from 0 and to 1
  // the third is (1 + 1) % 3 = 2.
  for (size_t node : {move.to, move.from, (move.to + 1) % nodes_.size()})
    moved = moved && RedisCli(dir_, nodes_[node]->Port(), {"CLUSTER", "SETSLOT", move.slot, "NODE", owner}) == "OK";
  return moved && Settle(120s);
}

RankdProcess::RankdProcess(const std::vector<std::string>& args, const fs::path& output)
    : process_([&] {
        std::vector<std::string> command = {RankdExecutable()};
        command.insert(command.end(), args.begin(), args.end());
        return command;
      }(),
               output) {
  static const std::regex kListening(R"(listening on https?://127\.0\.0\.1:(\d+))");
  // Waits about five seconds at most, and less if the process ends. A line counts once its line
  // break is there, so a half-written port number is not read.
  for (int i = 0; i < 1000 && process_.Started(); ++i) {
    std::string out = process_.Output();
    if (size_t end = out.find('\n'); end != std::string::npos) {
      firstLine_ = out.substr(0, end);
      std::smatch match;
      if (std::regex_match(firstLine_, match, kListening)) port_ = std::stoi(match[1]);
      return;
    }
    std::this_thread::sleep_for(5ms);
  }
}

std::string GameClient::AuthText(std::int64_t time, const std::string& requestId, std::int64_t score,
                                 const std::string& key) const {
  return "key=" + key + ",time=" + std::to_string(time) + ",requestkey=" + requestId + ",vv=1.0.0,s=" +
         std::to_string(score);
}

// OAEP padding is random, so the same text gives a different block each time. A failed encryption
// gives an empty block.
std::string GameClient::Block(const std::string& text) const {
  return engine::Base64Encode(engine::RsaOaepSha1Encrypt(publicKeyXml_, text).value_or(""));
}

nlohmann::ordered_json GameClient::Score(const std::string& userId, const std::string& name, std::int64_t score,
                                         const std::string& country, std::int64_t time,
                                         std::optional<std::string> requestId,
                                         std::optional<std::int64_t> blockScore) const {
  // The counter keeps the ids of one client apart even for the same player in the same second. A
  // blockScore makes the block disagree with the plain Score field.
  std::string id = requestId ? *requestId
                             : userId + "_" + std::to_string(time) + "_" + engine::NewGuid().value_or("") + "_" +
                                   std::to_string(++requestCount_);
  return {{"UserID", userId},
          {"Username", name},
          {"Score", score},
          {"Country", country},
          {"inputs", {{"image2", Block(AuthText(time, id, blockScore.value_or(score), sharedKey_))}}}};
}

// Without a reply the result is empty, with status 0. A reply that is not JSON becomes a discarded
// value, because parse is told not to throw.
HttpResult PostRaw(int port, const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10);
  auto response = client.Post("/rank", body, "application/json;charset=utf-8");
  if (!response) return {};
  return {response->status, nlohmann::json::parse(response->body, nullptr, false)};
}

HttpResult Post(int port, const nlohmann::ordered_json& body) { return PostRaw(port, body.dump()); }

HttpResult Status(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10);
  auto response = client.Get("/status");
  if (!response) return {};
  return {response->status, nlohmann::json::parse(response->body, nullptr, false)};
}

// The recording goes as Base64 because a JSON string cannot hold arbitrary bytes.
nlohmann::ordered_json GameClient::Recording(const std::string& userId, const std::string& requestId,
                                             const std::string& recording) {
  return {{"UserID", userId}, {"RankID", 8}, {"RequestID", requestId}, {"Recording", engine::Base64Encode(recording)}};
}

}  // namespace rankd::testing
