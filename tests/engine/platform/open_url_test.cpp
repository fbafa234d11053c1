// The opener is replaced by a small recorder so no browser starts: it writes the arguments it
// received, each ended by a zero byte, and the test compares them with what was sent.
#include "engine/platform/open_url.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/app/log.h"
#include "support/temp_dir.h"
#include "support/url_recorder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using plumora::testing::TempDir;

class OpenUrlTest : public testing::Test {
 protected:
  // An opener named in the caller's environment must not be picked up by a test, so the variable
  // is saved and cleared first.
  void SetUp() override {
    if (const char* value = std::getenv("PLUMORA_URL_OPENER")) savedOpener_ = value;
    unsetenv("PLUMORA_URL_OPENER");
  }
  void TearDown() override {
    // The opener is state outside the fixture and would carry over into the next test, so the one
    // set here is dropped.
    SetUrlOpener({});
    if (savedOpener_) setenv("PLUMORA_URL_OPENER", savedOpener_->c_str(), 1);
  }

  TempDir dir_;
  plumora::testing::UrlRecorder recorder_;
  std::optional<std::string> savedOpener_;
};

TEST_F(OpenUrlTest, UrlReachesTheOpenerVerbatimAsOneArgument) {
  recorder_.Install();
  // If a shell ever interpreted the first URL, its touch commands would create this file; its
  // absence at the end shows that none did.
  std::string pwned = (dir_.path / "pwned").string();
  const std::string urls[] = {
      "https://plumora.example/rank?a=1&b=$(touch " + pwned + ")`touch " + pwned + "`;|*'\"<> $HOME",
      "mailto:feedback@plumora.example?subject=Hello World&body=100%",
      "market://details?id=com.plumora.game",
      "HTTP://PLUMORA.EXAMPLE/",
  };
  for (const std::string& url : urls) {
    ASSERT_TRUE(OpenUrl(url)) << url;
    // One zero byte, at the very end, means one argument. Splitting "Hello World" at its space
    // would put a second zero in the middle.
    EXPECT_EQ(recorder_.Arguments(), url + '\0') << url;
  }
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(OpenUrlTest, OnlyWebMailAndStoreSchemesArePassedOn) {
  recorder_.Install();
  // Besides foreign schemes, the list has plain paths and words, an option, an empty string, a
  // scheme with nothing after it, schemes that start with a digit or hold a space, and web
  // addresses with a newline or tab inside.
  const char* refused[] = {
      "javascript:alert(1)", "file:///etc/passwd", "ftp://plumora.example", "/usr/bin/xcalc", "--help",
      "",                    "https:",             "1http://x",             "ht tp://x",      "https://a\nb",
      "http://a\tb",         "xdg-open",
  };
  for (const char* url : refused) {
    // A new capture for each URL, so the count of one warning belongs to that URL alone.
    LogCapture log;
    EXPECT_FALSE(OpenUrl(url)) << url;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << url;
  }
  // Nothing was started for any of them: the next opening is the first the recorder sees.
  ASSERT_TRUE(OpenUrl("https://plumora.example/after"));
  EXPECT_EQ(recorder_.Arguments(), std::string("https://plumora.example/after") + '\0');
}

TEST_F(OpenUrlTest, EnvironmentNamesTheDefaultOpener) {
  fs::path script = dir_.path / "opener";
  // The shell's printf repeats its format for each argument, giving the same zero-ended form as
  // the recorder. Output goes to a .part file that mv renames, so the file being read never
  // appears half written.
  std::ofstream(script) << "#!/bin/sh\n" << "printf '%s\\0' \"$@\" > '" << recorder_.File().string() << ".part' && mv '"
                        << recorder_.File().string() << ".part' '" << recorder_.File().string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  setenv("PLUMORA_URL_OPENER", script.c_str(), 1);

  ASSERT_TRUE(OpenUrl("https://plumora.example/store"));
  EXPECT_EQ(recorder_.Arguments(), std::string("https://plumora.example/store") + '\0');
}

TEST_F(OpenUrlTest, MissingOpenerIsAFailureNotACrash) {
  // The temporary folder holds no such file, so starting it fails. That is logged as an error,
  // where a refused URL gives a warning.
  SetUrlOpener({(dir_.path / "no-such-opener").string()});
  LogCapture log;
  EXPECT_FALSE(OpenUrl("https://plumora.example/"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
