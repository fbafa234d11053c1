// plumora-rankd --web: the built web game served beside the leaderboards, never a byte from
// outside its folder, and a page of another origin let in only when it is the one configured.
#include <gtest/gtest.h>

#include <fstream>

#include "server/rankd_test_support.h"

namespace rankd::testing {
namespace {

namespace fs = std::filesystem;
using plumora::testing::TempDir;

// The parent folders are made first because an output stream creates the file but not the
// directories above it. Binary mode keeps the bytes exactly as given, and the temporary stream
// closes at the end of its statement, so the file is complete before a test starts the service.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class RankdWebTest : public ::testing::Test {
 protected:
  RankdWebTest() {
    Write(web_ / "index.html", "<!doctype html><title>Plumora</title>");
    // The length is given because the module begins with a zero byte: built from the bare literal,
    // the string would end there and be empty.
    Write(web_ / "plumora.wasm", std::string("\0asm\1\0\0\0", 8));
    // Plain text rather than real gzip data, so a reply's body shows at once which of the two
    // copies was sent.
    Write(web_ / "plumora.wasm.gz", "squeezed module");
    Write(web_ / "manifest.webmanifest", "{}");
    Write(web_ / "fonts" / "NotoSans-Regular.ttf", "face");
    Write(dir_.path / "secret.txt", "the operator's own file");
    // A link inside the web folder that leads back to its parent: "/outside/secret.txt" names a
    // real file with no ".." in it, so looking at the path's text alone would not refuse it.
    fs::create_directory_symlink(dir_.path, web_ / "outside");
  }
  // Port 0 lets the system pick a free port, which a test then reads from the service's first
  // line. `extra` goes last, so an option repeated there comes after the one given here.
  std::vector<std::string> Args(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--store", "sqlite:" + (dir_.path / "rank.sqlite").string(),
                                     "--private-key", keys_.privateKey.string(), "--shared-key-file",
                                     keys_.sharedKeyFile.string(), "--web", web_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Must stay the first member: `web_` and `keys_` are built from its path, and members are
  // initialized in the order they are declared.
  TempDir dir_;
  fs::path web_ = dir_.path / "build-web";
  DevKeys keys_ = CopyDevKeys(dir_.path);
};

TEST_F(RankdWebTest, ServesThePagesFilesWithTheirTypesAndNothingOutsideTheFolder) {
  RankdProcess rankd(Args({}), dir_.path / "out.txt");
  ASSERT_TRUE(rankd.Port()) << rankd.FirstLine() << rankd.Process().Output();
  httplib::Client client("127.0.0.1", *rankd.Port());
  client.set_url_encode(false);  // the paths go out exactly as written here
  client.set_decompress(false);

  // A null `type` or `body` is not compared. The module's row has a null body because a C string
  // would end at its first zero byte; its bytes are compared after the loop.
  struct Case {
    const char* path;
    int status;
    const char* type;
    const char* body;
  };
  // The refused paths try the same escape in several spellings: %2e is a dot, %2f a slash, %5c a
  // backslash. "/fonts/..%2f..%2fsecret.txt" decodes to "/fonts/../../secret.txt", which climbs
  // from fonts past the web folder to the secret. "/fonts/../index.html" would end inside the
  // folder and still gets 404.
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8", "<!doctype html><title>Plumora</title>"},
      {"/index.html", 200, "text/html; charset=utf-8", "<!doctype html><title>Plumora</title>"},
      {"/plumora.wasm", 200, "application/wasm", nullptr},
      {"/manifest.webmanifest", 200, "application/manifest+json", "{}"},
      {"/fonts/NotoSans-Regular.ttf", 200, "font/ttf", "face"},
      {"/fonts/../index.html", 404, nullptr, nullptr},
      {"/missing.js", 404, nullptr, nullptr},
      {"/fonts", 404, nullptr, nullptr},
      {"/../secret.txt", 404, nullptr, nullptr},
      {"/%2e%2e/secret.txt", 404, nullptr, nullptr},
      {"/%2E%2E%2Fsecret.txt", 404, nullptr, nullptr},
      {"/fonts/..%2f..%2fsecret.txt", 404, nullptr, nullptr},
      {"/..%5csecret.txt", 404, nullptr, nullptr},
      {"/%2e%2e%5csecret.txt", 404, nullptr, nullptr},
      {"/outside/secret.txt", 404, nullptr, nullptr},
      {"/index.html%00.png", 404, nullptr, nullptr},
      {"/health", 200, "application/json", nullptr},
  };
  for (const Case& c : cases) {
    httplib::Result reply = client.Get(c.path);
    ASSERT_TRUE(reply) << c.path;
    EXPECT_EQ(reply->status, c.status) << c.path;
    // The word comes from secret.txt and is looked for whatever the status, so a leak in an error
    // page fails too.
    EXPECT_EQ(reply->body.find("operator"), std::string::npos) << c.path;
    if (c.type) {
      EXPECT_EQ(reply->get_header_value("Content-Type"), c.type) << c.path;
    }
    if (c.body) {
      EXPECT_EQ(reply->body, c.body) << c.path;
    }
  }
  EXPECT_EQ(client.Get("/plumora.wasm")->body, std::string("\0asm\1\0\0\0", 8));
  // 405 rather than 404 shows that the path was recognized and only the method refused.
  EXPECT_EQ(client.Get("/rank")->status, 405) << "the service's own paths come first";

  // The compressed copy scripts/web writes goes to a browser that takes it, under the file's type.
  httplib::Result packed = client.Get("/plumora.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(packed->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(packed->body, "squeezed module");
}

TEST_F(RankdWebTest, OnlyTheConfiguredOriginMayCallTheServiceFromAnotherPage) {
  const std::string page = "http://127.0.0.1:8080";
  RankdProcess rankd(Args({"--allow-origin", page}), dir_.path / "out.txt");
  ASSERT_TRUE(rankd.Port()) << rankd.FirstLine() << rankd.Process().Output();
  httplib::Client client("127.0.0.1", *rankd.Port());
  const std::string body = nlohmann::json{{"RankID", 5}}.dump();

  struct Case {
    const char* origin;
    const char* allowed;  // the Access-Control-Allow-Origin the reply names, "" for none
  };
  // The refused origins differ from the configured one in the port alone, then in the scheme
  // alone; "null" is what browsers send for a page with an opaque origin, such as a sandboxed
  // frame.
  const Case cases[] = {{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                        {"http://127.0.0.1:8081", ""},
                        {"https://127.0.0.1:8080", ""},
                        {"null", ""}};
  for (const Case& c : cases) {
    httplib::Headers from = {{"Origin", c.origin}};
    // What a browser asks before it posts JSON across origins, since that content type is not
    // among those it sends without asking.
    httplib::Headers asking = {{"Origin", c.origin},
                               {"Access-Control-Request-Method", "POST"},
                               {"Access-Control-Request-Headers", "content-type"}};
    httplib::Result preflight = client.Options("/rank", asking);
    ASSERT_TRUE(preflight) << c.origin;
    // `*c.allowed` is the first character: 'h' for the configured origin, the terminating zero for
    // "", which counts as false and expects 403.
    EXPECT_EQ(preflight->status, *c.allowed ? 204 : 403) << c.origin;
    // A missing header reads as "", so one comparison covers both the origin let in and those that
    // are not.
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), c.allowed) << c.origin;
    if (*c.allowed) {
      EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "POST");
      EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);
    }
    httplib::Result post = client.Post("/rank", from, body, "application/json");
    ASSERT_TRUE(post) << c.origin;
    EXPECT_EQ(post->status, 200) << "the origin decides what a browser shows its page, not what is served";
    EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), c.allowed) << c.origin;
    EXPECT_FALSE(post->has_header("Access-Control-Allow-Credentials")) << c.origin;
    // Expected for refused origins as well: a cache must not hand a reply made for one origin to a
    // page of another.
    EXPECT_EQ(post->get_header_value("Vary"), "Origin") << c.origin;
  }

  // Without the option a page of another origin is never let in.
  RankdProcess alone(Args({}), dir_.path / "alone.txt");
  ASSERT_TRUE(alone.Port());
  httplib::Client other("127.0.0.1", *alone.Port());
  // The same origin that was let in above, so the missing option is the only difference.
  httplib::Result post = other.Post("/rank", {{"Origin", page}}, body, "application/json");
  ASSERT_TRUE(post);
  EXPECT_FALSE(post->has_header("Access-Control-Allow-Origin"));
}

TEST_F(RankdWebTest, AWebFolderThatIsNoFolderStopsTheStart) {
  for (const fs::path& dir : {dir_.path / "nowhere", dir_.path / "secret.txt"}) {
    std::vector<std::string> command = {RankdExecutable()};
    // The fixture's own valid --web is still on the command line, ahead of the bad one, so the
    // test also relies on the later value being used.
    for (const std::string& arg : Args({"--web", dir.string()})) command.push_back(arg);
    ChildProcess rankd(command, dir_.path / "refused.txt");
    // A service that started after all would make this -1 once the wait runs out, not hang the
    // test.
    EXPECT_EQ(rankd.Wait(), 1) << dir;
    EXPECT_NE(rankd.Output().find("is not a folder"), std::string::npos) << rankd.Output();
  }
}

}  // namespace
}  // namespace rankd::testing
