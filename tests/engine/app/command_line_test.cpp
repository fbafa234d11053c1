/*
 * Exercises the command-line parser from the outside: each test hands it a list of words and
 * inspects either the options or the error text that comes back. Parse puts a program name in
 * front and calls ParseCommandLine, so the tables hold just the words a user would type. Accepted
 * input is checked by reading the options, refused input by empty options and an error that quotes
 * the culprit, and the usage text is compared with the flag names. The tests share no state and
 * can run in any order.
 */
#include "engine/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Takes the list by value, so inserting the program name leaves the caller's table untouched. The
// array has no closing null pointer as a real argv does, so the parser has to go by the count.
ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "plumora");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, NoArgumentsGiveTheDefaults) {
  ParsedCommandLine parsed = Parse({});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_FALSE(parsed.options->headless);
  EXPECT_FALSE(parsed.options->frames);
  EXPECT_EQ(parsed.options->windowWidth, 540);
  EXPECT_EQ(parsed.options->windowHeight, 960);
  EXPECT_FALSE(parsed.options->help);
}

TEST(CommandLineTest, EveryFlagIsRead) {
  // Mixes the two spellings, "--flag value" and "--flag=value". The space inside the folder name
  // stays, since each element is one argument, and the seed is 2^64 - 1, the largest an unsigned
  // 64-bit number can hold.
  ParsedCommandLine parsed = Parse({"--headless", "--frames", "120", "--screenshot", "out/shot.png", "--data-dir",
                                    "/tmp/d ir", "--window=720x1280", "--autoplay", "3", "--seed=18446744073709551615",
                                    "--open", "Panel_Setting", "--language", "Thai"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const LaunchOptions& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.screenshot, "out/shot.png");
  EXPECT_EQ(o.dataDir, "/tmp/d ir");
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);
  EXPECT_EQ(o.autoplay, 3);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  EXPECT_EQ(o.openWindow, "Panel_Setting");
  EXPECT_EQ(o.language, Language::Thai);
}

TEST(CommandLineTest, GoodEdgeValues) {
  struct Case {
    std::vector<const char*> args;
    bool (*check)(const LaunchOptions&);
  };
  // Values just inside the limits: width 64 and height 8192 pass here, while 63 and 8193 are
  // refused in the table of wrong arguments. A repeated flag keeps its last value, so 5 then 6
  // gives 6, and a single level 7 becomes the range 7 to 7.
  const Case cases[] = {
      {{"--frames", "0"}, [](const LaunchOptions& o) { return o.frames == 0; }},
      {{"--window", "64x8192"}, [](const LaunchOptions& o) { return o.windowWidth == 64 && o.windowHeight == 8192; }},
      {{"--seed", "0"}, [](const LaunchOptions& o) { return o.seed == 0u; }},
      {{"-h"}, [](const LaunchOptions& o) { return o.help; }},
      {{"--help", "--headless"}, [](const LaunchOptions& o) { return o.help && o.headless; }},
      {{"--frames", "5", "--frames", "6"}, [](const LaunchOptions& o) { return o.frames == 6; }},
      {{"--screenshot", "-"}, [](const LaunchOptions& o) { return o.screenshot == "-"; }},
      {{"--language=chinesetraditional"}, [](const LaunchOptions& o) { return o.language == Language::ChineseTraditional; }},
      {{"--autoplay-levels", "1-300"}, [](const LaunchOptions& o) { return o.autoplayLevels == std::pair{1, 300}; }},
      {{"--autoplay-levels=7"}, [](const LaunchOptions& o) { return o.autoplayLevels == std::pair{7, 7}; }},
      {{"--autoplay-levels", "5-5"}, [](const LaunchOptions& o) { return o.autoplayLevels == std::pair{5, 5}; }},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = Parse(c.args);
    ASSERT_TRUE(parsed.options) << c.args[0] << ": " << parsed.error;
    EXPECT_TRUE(c.check(*parsed.options)) << c.args[0];
  }
}

TEST(CommandLineTest, WrongArgumentsNameWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* errorMentions;
  };
  // A flag followed by another flag counts as having no value, so "--frames --headless" blames
  // --frames, yet "-1" is read as a value and blamed itself. The seed 18446744073709551616 is
  // 2^64, one more than fits.
  const Case cases[] = {
      {{"--fullscreen"}, "--fullscreen"},
      {{"level3"}, "level3"},
      {{"--frames"}, "--frames"},
      {{"--frames", "--headless"}, "--frames"},
      {{"--frames", "-1"}, "-1"},
      {{"--frames", "ten"}, "ten"},
      {{"--frames", "12abc"}, "12abc"},
      {{"--frames", "99999999999"}, "99999999999"},
      {{"--frames="}, "--frames"},
      {{"--autoplay", "0"}, "--autoplay"},
      {{"--autoplay-levels", "0-3"}, "0-3"},
      {{"--autoplay-levels", "9-3"}, "9-3"},
      {{"--autoplay-levels", "3-"}, "3-"},
      {{"--autoplay-levels", "a-b"}, "a-b"},
      {{"--autoplay-levels"}, "--autoplay-levels"},
      {{"--seed", "-5"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--window", "63x960"}, "63x960"},
      {{"--window", "540x8193"}, "540x8193"},
      {{"--window", "540"}, "540"},
      {{"--window", "x960"}, "x960"},
      {{"--window", "540x960x2"}, "540x960x2"},
      {{"--screenshot"}, "--screenshot"},
      {{"--data-dir="}, "--data-dir"},
      {{"--headless=yes"}, "--headless"},
      {{"--headless", "--frames", "3", "--bogus"}, "--bogus"},
      {{"--open"}, "--open"},
      {{"--language", "Klingon"}, "Klingon"},
      {{"--language", "Unknown"}, "Unknown"},
      {{"--language", "th_TH"}, "th_TH"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = Parse(c.args);
    std::string joined;
    for (const char* arg : c.args) joined += std::string(arg) + " ";
    EXPECT_FALSE(parsed.options) << joined;
    // Looks for a fragment, so the wording of the messages may change as long as the culprit is
    // still quoted.
    EXPECT_NE(parsed.error.find(c.errorMentions), std::string::npos) << joined << "-> " << parsed.error;
  }
}

TEST(CommandLineTest, UsageListsEveryFlag) {
  std::string usage = UsageText();
  for (const char* flag : {"--headless", "--frames", "--screenshot", "--data-dir", "--window", "--autoplay",
                           "--autoplay-levels",
                           "--seed", "--open", "--language", "--help", "-h"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace engine
