// plumora-rankd as a program: its command line, its keys, its first line, its log, SIGTERM, and
// several processes (or one after another) over one store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <sstream>

#include "server/private_key.h"
#include "server/rankd_test_support.h"
#include "support/run_command.h"

namespace rankd::testing {
namespace {

namespace fs = std::filesystem;
using plumora::testing::TempDir;

// Real time in seconds. The service runs as a process of its own on the system clock, so the
// blocks must carry the time of day to fall within the accepted range.
std::int64_t Now() { return std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count(); }

// The members build on one another in the order declared: dir_ exists before the keys are copied
// into it, and client_ needs those keys. Port 0 in Args lets the system pick a free port, which
// RankdProcess reads back from the first line. Tests replace the private key by its place in the
// list, index 5, so a new option belongs at the end.
class RankdProcessTest : public ::testing::Test {
 protected:
  std::vector<std::string> Args(const std::string& store) const {
    return {"--listen", "127.0.0.1:0", "--store", store, "--private-key", keys_.privateKey.string(),
            "--shared-key-file", keys_.sharedKeyFile.string()};
  }
  std::string SqliteStore() const { return "sqlite:" + (dir_.path / "rank.sqlite").string(); }

  TempDir dir_;
  DevKeys keys_ = CopyDevKeys(dir_.path);
  GameClient client_{keys_.publicKeyXml, keys_.sharedKey};
};

TEST_F(RankdProcessTest, SaysWhereItListensLogsEachRequestWithoutSecretsAndStopsOnSigterm) {
  RankdProcess rankd(Args(SqliteStore()), dir_.path / "out.txt");
  ASSERT_TRUE(rankd.Port()) << rankd.FirstLine();
  nlohmann::ordered_json score = client_.Score("id-a", "Ann", 420, "English", Now());
  ASSERT_EQ(Post(*rankd.Port(), score).status, 200);
  EXPECT_EQ(Post(*rankd.Port(), {{"RankID", 5}}).body["Rank"][0]["History_Score"], "420");
  EXPECT_EQ(PostRaw(*rankd.Port(), "nonsense").status, 400);
  // Stopping comes before reading the log, because the last line, "stopped", is written on the way
  // out. An exit status of 0 means SIGTERM was handled and did not kill the process.
  EXPECT_EQ(rankd.Process().Stop(), 0);

  std::string log = rankd.Process().Output();
  std::vector<std::string> lines;
  // getline writes into an element added just before the call, so the call that finds the end
  // leaves one empty string behind; pop_back removes it.
  for (std::istringstream in(log); std::getline(in, lines.emplace_back());) {}
  lines.pop_back();
  ASSERT_EQ(lines.size(), 5u) << log;  // listening, three requests, stopped
  EXPECT_EQ(lines[0], rankd.FirstLine());
  EXPECT_EQ(lines[4], "stopped");
  // A request's line is written once its reply is out, so the client's next request may be
  // logged first.
  for (const char* pattern : {R"( POST /rank 200 .*score accepted$)", R"( POST /rank 200 .*RankID 5$)",
                              R"( POST /rank 400 .*not valid JSON$)"}) {
    EXPECT_EQ(std::count_if(lines.begin() + 1, lines.end() - 1,
                            [&](const std::string& line) { return std::regex_search(line, std::regex(pattern)); }),
              1)
        << pattern << "\n" << log;
  }
  // The first forty characters are enough to find the block even where a log line had cut it
  // short.
  std::string block = score["inputs"]["image2"];
  EXPECT_EQ(log.find(keys_.sharedKey), std::string::npos);
  EXPECT_EQ(log.find(block.substr(0, 40)), std::string::npos);
  EXPECT_EQ(log.find("Ann"), std::string::npos);
}

TEST_F(RankdProcessTest, RefusesToStartOnAKeyOthersCanReadOrWithoutItsSettings) {
  fs::path openKey = dir_.path / "open.pem";
  fs::copy_file(keys_.privateKey, openKey);
  fs::permissions(openKey, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  // A copy of the key is opened up and put at index 5, so that the permissions are the one thing
  // wrong with these arguments.
  std::vector<std::string> open = Args(SqliteStore());
  open[5] = openKey.string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"key open to others", open, "chmod 600"},
      {"no private key", {"--shared-key-file", keys_.sharedKeyFile.string()}, "--private-key"},
      {"unknown store", {"--store", "mysql://x", "--private-key", keys_.privateKey.string(), "--shared-key-file",
                         keys_.sharedKeyFile.string()}, "sqlite:FILE or redis://HOST:PORT"},
      {"unknown option", {"--verbose"}, "unknown option"},
  };
  for (const Case& c : cases) {
    // The cases can share out.txt because ChildProcess empties its output file at the start. An
    // error message is a first line too, but it does not match the listening pattern, so Port()
    // stays empty.
    RankdProcess rankd(c.args, dir_.path / "out.txt");
    EXPECT_FALSE(rankd.Port()) << c.what;
    EXPECT_EQ(rankd.Process().Wait(), 1) << c.what;
    EXPECT_NE(rankd.Process().Output().find(c.says), std::string::npos) << c.what << ": " << rankd.Process().Output();
  }
}

TEST_F(RankdProcessTest, KeygenMakesAKeyOnlyTheOwnerReadsWhosePublicHalfTheServiceAccepts) {
  fs::path keyDir = dir_.path / "keys";
  ChildProcess keygen({RankdExecutable(), "keygen", keyDir.string()}, dir_.path / "keygen.txt");
  ASSERT_EQ(keygen.Wait(30), 0) << keygen.Output();
  struct stat info {};
  ASSERT_EQ(stat((keyDir / "private_key.pem").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second run into the same directory must fail, so that a key already in use is not replaced.
  ChildProcess again({RankdExecutable(), "keygen", keyDir.string()}, dir_.path / "again.txt");
  EXPECT_EQ(again.Wait(30), 1);
  EXPECT_NE(again.Output().find("already exists"), std::string::npos);

  std::vector<std::string> args = Args(SqliteStore());
  args[5] = (keyDir / "private_key.pem").string();
  RankdProcess rankd(args, dir_.path / "out.txt");
  ASSERT_TRUE(rankd.Port());
  GameClient client(ReadFile(keyDir / "public_key.xml"), keys_.sharedKey);
  EXPECT_EQ(Post(*rankd.Port(), client.Score("id-a", "Ann", 1, "English", Now())).status, 200);
  // client_ encrypts for the development key, which this service does not hold, so the block
  // cannot be decrypted.
  EXPECT_EQ(Post(*rankd.Port(), client_.Score("id-b", "Bob", 1, "English", Now())).status, 401)
      << "a block for the development key";
}

TEST_F(RankdProcessTest, ServesHttpsWithACertificateAndKey) {
  fs::path certificate = dir_.path / "tls.crt", key = dir_.path / "tls.key";
  // The certificate signs itself, so the client below can name the same file as its authority. It
  // needs the address as a subjectAltName because the client connects by IP and checks the
  // certificate against that.
  std::optional<plumora::testing::CommandResult> made = plumora::testing::RunCommand(
      {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
       "subjectAltName=IP:127.0.0.1", "-keyout", key.string(), "-out", certificate.string()});
  ASSERT_TRUE(made && made->exitCode == 0);
  std::vector<std::string> args = Args(SqliteStore());
  args.insert(args.end(), {"--tls-cert", certificate.string(), "--tls-key", key.string()});
  RankdProcess rankd(args, dir_.path / "out.txt");
  ASSERT_TRUE(rankd.Port()) << rankd.Process().Output();
  EXPECT_TRUE(rankd.FirstLine().starts_with("listening on https://")) << rankd.FirstLine();

  httplib::SSLClient client("127.0.0.1", *rankd.Port());
  client.set_ca_cert_path(certificate.c_str());
  client.enable_server_certificate_verification(true);
  auto reply = client.Post("/rank", client_.Score("id-a", "Ann", 64, "English", Now()).dump(), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(Post(*rankd.Port(), {{"RankID", 5}}).status, 0) << "plain HTTP to the HTTPS port";
}

// The public key the game ships is the public half of the development key, and the development
// shared key is the one the game's default settings send.
TEST_F(RankdProcessTest, ShippedPublicKeyAndDefaultSharedKeyMatchTheDevelopmentService) {
  std::string error;
  std::optional<PrivateKey> key = PrivateKey::Load(keys_.privateKey, error);
  ASSERT_TRUE(key) << error;
  std::string shipped = keys_.publicKeyXml;
  // Cuts the line end of the file, since the two keys are compared as exact text. A text of
  // nothing but line ends would give npos + 1, which is 0, and be emptied.
  shipped.erase(shipped.find_last_not_of("\r\n") + 1);
  EXPECT_EQ(key->PublicKeyXml(), shipped);
  nlohmann::json defaults = nlohmann::json::parse(ReadFile(SourceDir() / "assets/Config/BuildSettings.json"));
  EXPECT_EQ(defaults["rankKey"], keys_.sharedKey);
}

class RankdStoreProcessTest : public RankdProcessTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Starts Redis on the first call and gives out the same server afterwards, so that a second
  // process finds what the first one stored. RedisServer turns saving to disk off, so the data
  // lasts as long as redis_ does.
  std::string Store() {
    if (!GetParam()) return SqliteStore();
    if (!redis_) redis_ = std::make_unique<RedisServer>(dir_.path);
    EXPECT_TRUE(redis_->Ready());
    return redis_->Url();
  }
  // A member of the derived class, so it is destroyed, and the server stopped, before dir_ in the
  // base class goes.
  std::unique_ptr<RedisServer> redis_;
};

TEST_P(RankdStoreProcessTest, ARestartKeepsTheBoardsAndTheRequestIdsSeen) {
  nlohmann::ordered_json score = client_.Score("id-a", "Ann", 777, "English", Now());
  {
    RankdProcess first(Args(Store()), dir_.path / "first.txt");
    ASSERT_TRUE(first.Port());
    ASSERT_EQ(Post(*first.Port(), score).status, 200);
    ASSERT_EQ(first.Process().Stop(), 0);
  }
  RankdProcess second(Args(Store()), dir_.path / "second.txt");
  ASSERT_TRUE(second.Port());
  EXPECT_EQ(Post(*second.Port(), {{"RankID", 3}}).body["Rank"][0]["Day_Score"], "777");
  // The block is seconds old and its time would still be accepted, so the refusal shows that the
  // request id outlived the first process.
  EXPECT_EQ(Post(*second.Port(), score).status, 401);
}

INSTANTIATE_TEST_SUITE_P(Stores, RankdStoreProcessTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Redis" : "Sqlite"; });

// Whatever one process stores, the other must see at once: the request id, the boards and the
// counts. The size check after the replay shows that Ann still has one row, and Bob's reply from b
// counts two players although Ann's score went to a.
TEST_F(RankdProcessTest, TwoProcessesOverOneRedisAreOneService) {
  RedisServer redis(dir_.path);
  ASSERT_TRUE(redis.Ready());
  RankdProcess a(Args(redis.Url()), dir_.path / "a.txt");
  RankdProcess b(Args(redis.Url()), dir_.path / "b.txt");
  ASSERT_TRUE(a.Port() && b.Port());
  std::int64_t now = Now();
  nlohmann::ordered_json ann = client_.Score("id-a", "Ann", 300, "English", now);
  ASSERT_EQ(Post(*a.Port(), ann).status, 200);
  EXPECT_EQ(Post(*b.Port(), ann).status, 401) << "a block replayed from one process to the other";
  for (int port : {*a.Port(), *b.Port()}) ASSERT_EQ(Post(port, {{"RankID", 3}}).body["Rank"].size(), 1u);
  HttpResult bob = Post(*b.Port(), client_.Score("id-b", "Bob", 500, "English", now));
  ASSERT_EQ(bob.status, 200);
  EXPECT_EQ(bob.body["Rank"]["RankDay"], "1");
  EXPECT_EQ(bob.body["Rank"]["RankDay_User"], "2");
  for (int port : {*a.Port(), *b.Port()}) {
    HttpResult board = Post(port, {{"RankID", 3}});
    ASSERT_EQ(board.body["Rank"].size(), 2u);
    EXPECT_EQ(board.body["Rank"][0]["Username"], "Bob");
    EXPECT_EQ(board.body["Rank"][1]["Username"], "Ann");
    HttpResult strip = Post(port, {{"UserID", "id-a"}, {"RankID", 7}});
    EXPECT_EQ(strip.body["RankDay"][0]["Username"], "Bob");
    EXPECT_EQ(strip.body["RankDay"][1]["RankDay"], "2");
  }
}

}  // namespace
}  // namespace rankd::testing
