/*
 * Turns the program's arguments into a LaunchOptions value or a single error message, and builds
 * the help text. A Parser makes one pass over argv: each argument is split at "=" if it has one,
 * matched to a flag, and handed to a helper that checks its value and stores it. The helpers share
 * the current index, the glued value and the error text, so a helper that takes the next argument
 * also moves the loop on. The first failure ends the pass, and the options gathered so far are
 * dropped.
 */
#include "engine/app/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

// Both bounds are inclusive. The Window check, its error message and the usage text all read them
// from here, so they stay in step.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

// The column where the usage's explanations start, and the width its lines keep within.
constexpr size_t kUsageIndent = 22;
// With the indent of 22, this leaves 74 characters for the explanation on each line.
constexpr size_t kUsageWidth = 96;

// `words` (separated by spaces) broken into lines of the usage's explanation column.
std::string UsageColumn(std::string_view words) {
  // The caller has already filled the first 22 columns of the first line, so only continuation
  // lines get the indent here.
  std::string text, line;
  size_t start = 0;
  while (start < words.size()) {
    // At the last word find returns npos, which min turns into the end of the text.
    size_t end = std::min(words.find(' ', start), words.size());
    std::string_view word = words.substr(start, end - start);
    // The 1 is the space that would join the word to the line. A word too long for the column
    // still gets a line of its own, because an empty line is never broken.
    if (!line.empty() && kUsageIndent + line.size() + 1 + word.size() > kUsageWidth) {
      text += line + "\n" + std::string(kUsageIndent, ' ');
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  // The last line is still pending when the loop ends. The result ends in a newline, so the usage
  // text puts none after it.
  return text + line + "\n";
}

// Accepts the text only if all of it is one number that fits T: "12" passes, while "12a", "+12", "
// 12" and an empty text give nothing. A minus sign is read for int but refused for an unsigned T.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Walks argv; each flag either takes the next argument or an "=value" glued to it.
class Parser {
 public:
  // Keeps only the pointer. The arguments must outlive Run, since flags and values are views into
  // them until they are stored.
  Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  ParsedCommandLine Run() {
    LaunchOptions options;
    // Index 0 is the program name. Value may advance index_ past an argument it consumed, so this
    // loop never sees that one as a flag.
    for (index_ = 1; index_ < argc_; ++index_) {
      std::string_view arg = argv_[index_];
      std::string_view flag = arg;
      // Without this, a value glued to an earlier flag would be taken for this one.
      inlineValue_.reset();
      // Only the first "=" splits, so a value may contain more of them. Short options are not
      // split: "-h=1" stays whole and is reported as unknown.
      if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        flag = arg.substr(0, eq);
        inlineValue_ = arg.substr(eq + 1);
      }
      if (!Apply(flag, options)) return {std::nullopt, error_};
    }
    return {options, {}};
  }

 private:
  bool Apply(std::string_view flag, LaunchOptions& options) {
    // Help only sets a field and parsing goes on, so a bad argument after it still makes the whole
    // command line an error.
    if (flag == "--help" || flag == "-h") return Switch(flag, options.help);
    if (flag == "--headless") return Switch(flag, options.headless);
    if (flag == "--frames") return Count(flag, 0, options.frames);
    if (flag == "--autoplay") return Count(flag, 1, options.autoplay);
    if (flag == "--autoplay-levels") return Range(flag, options.autoplayLevels);
    if (flag == "--screenshot") return Text(flag, "a file name", options.screenshot);
    if (flag == "--data-dir") return Text(flag, "a folder", options.dataDir);
    if (flag == "--seed") return Seed(flag, options.seed);
    if (flag == "--window") return Window(flag, options);
    if (flag == "--open") return Text(flag, "a window name", options.openWindow);
    if (flag == "--language") return LanguageFlag(flag, options.language);
    if (flag == "--rank-url") return Text(flag, "a URL", options.rankUrl);
    if (flag == "--verify-replay") return Text(flag, "a recording", options.verifyReplay);
    if (flag == "--replay") return Text(flag, "a recording", options.replay);
    if (flag.starts_with("-")) return Fail(fmt::format("unknown option '{}'", flag));
    return Fail(fmt::format("unexpected argument '{}'", flag));
  }

  bool Switch(std::string_view flag, bool& target) {
    if (inlineValue_) return Fail(fmt::format("{} takes no value", flag));
    target = true;
    return true;
  }

  // The value of the current flag, or nothing (and an error) when it is missing. A following
  // option is not taken as the value: `--screenshot --headless` lacks its file name.
  std::optional<std::string_view> Value(std::string_view flag, std::string_view what) {
    // A glued but empty value, as in "--seed=", counts as missing; the next argument is not taken
    // in its place.
    if (inlineValue_ && !inlineValue_->empty()) return inlineValue_;
    // Only a double dash marks an option here. In "--frames -1" the -1 is taken as the value, so
    // Count can answer with the allowed range.
    if (!inlineValue_ && index_ + 1 < argc_ && !std::string_view(argv_[index_ + 1]).starts_with("--")) {
      return std::string_view(argv_[++index_]);
    }
    Fail(fmt::format("{} needs {}", flag, what));
    return std::nullopt;
  }

  // Stores a whole number of at least `minimum`. The target changes only on success, and a
  // repeated flag overwrites the earlier value.
  bool Count(std::string_view flag, int minimum, std::optional<int>& target) {
    auto text = Value(flag, "a number");
    if (!text) return false;
    auto value = ParseNumber<int>(*text);
    if (!value || *value < minimum) {
      return Fail(fmt::format("{} needs a whole number from {} to {}, not '{}'", flag, minimum, INT_MAX, *text));
    }
    target = *value;
    return true;
  }

  // "A-B" with 1 <= A <= B, or a single level "A".
  bool Range(std::string_view flag, std::optional<std::pair<int, int>>& target) {
    auto text = Value(flag, "a range of levels FIRST-LAST");
    if (!text) return false;
    size_t dash = text->find('-');
    std::optional<int> first = ParseNumber<int>(text->substr(0, dash));
    // "3-7" gives 3 and 7, and "5" alone gives 5 and 5. "3-" fails on the empty second half, "-3"
    // on the empty first.
    std::optional<int> last = dash == std::string_view::npos ? first : ParseNumber<int>(text->substr(dash + 1));
    // The two presence checks come first, because the comparisons read the values.
    if (!first || !last || *first < 1 || *last < *first)
      return Fail(fmt::format("{} needs FIRST-LAST with 1 <= FIRST <= LAST, not '{}'", flag, *text));
    target = std::pair{*first, *last};
    return true;
  }

  bool Text(std::string_view flag, std::string_view what, std::optional<std::string>& target) {
    auto text = Value(flag, what);
    if (!text) return false;
    target = std::string(*text);
    return true;
  }

  // Parsed as unsigned 64-bit, so the full range is accepted and a negative seed is refused.
  bool Seed(std::string_view flag, std::optional<uint64_t>& target) {
    auto text = Value(flag, "a number");
    if (!text) return false;
    auto value = ParseNumber<uint64_t>(*text);
    if (!value) return Fail(fmt::format("{} needs a whole number from 0 to {}, not '{}'", flag, UINT64_MAX, *text));
    target = *value;
    return true;
  }

  bool LanguageFlag(std::string_view flag, std::optional<Language>& target) {
    auto text = Value(flag, "a language name");
    if (!text) return false;
    // An unknown name leaves the target empty, which the next line turns into an error listing the
    // known names.
    target = LanguageNamed(*text);
    if (!target) return Fail(fmt::format("{} needs one of {}, not '{}'", flag, LanguageNames(), *text));
    return true;
  }

  bool Window(std::string_view flag, LaunchOptions& options) {
    auto text = Value(flag, "a size WIDTHxHEIGHT");
    if (!text) return false;
    size_t x = text->find('x');
    std::optional<int> width, height;
    // Without an "x" both sides stay empty and fail the range check below. "540x960" gives 540 and
    // 960; "540x960x2" fails because "960x2" is not a number.
    if (x != std::string_view::npos) {
      width = ParseNumber<int>(text->substr(0, x));
      height = ParseNumber<int>(text->substr(x + 1));
    }
    auto inRange = [](std::optional<int> side) {
      return side && *side >= kMinWindowSide && *side <= kMaxWindowSide;
    };
    if (!inRange(width) || !inRange(height)) {
      return Fail(fmt::format("{} needs WIDTHxHEIGHT with each side from {} to {}, not '{}'", flag,
                              kMinWindowSide, kMaxWindowSide, *text));
    }
    // Written only once both sides have passed, so the width and height change together.
    options.windowWidth = *width;
    options.windowHeight = *height;
    return true;
  }

  // Returns false so that a helper can record its message and report failure in one statement.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  int argc_;
  const char* const* argv_;
  int index_ = 1;
  std::optional<std::string_view> inlineValue_;
  std::string error_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) { return Parser(argc, argv).Run(); }

// The language list comes from LanguageNames at run time, so it is wrapped by UsageColumn rather
// than by hand. The arguments must keep the order of the placeholders: smallest side, largest
// side, language text.
std::string UsageText() {
  return fmt::format(
      "Usage: plumora [options]\n"
      "\n"
      "Options:\n"
      "  --headless          run without a window or sound device\n"
      "  --frames N          stop after N frames (N >= 0)\n"
      "  --screenshot FILE   write the last rendered frame to FILE as PNG\n"
      "  --data-dir DIR      keep player data in DIR instead of $XDG_DATA_HOME/plumora\n"
      "  --window WxH        window size in pixels, each side {}..{} (default 540x960)\n"
      "  --autoplay N        let the built-in player play N endless games and print a summary\n"
      "  --autoplay-levels A-B  let the built-in player play levels A to B from the level map\n"
      "  --seed S            seed of the random draws, for repeatable runs\n"
      "  --open WINDOW       open the window class WINDOW over the main menu once start-up is\n"
      "                      done; headless without --frames, the run ends 1 s later\n"
      "  --verify-replay FILE  with --headless: replay a recorded game and compare its end with\n"
      "                      the recording's claim (exit 0 match, 1 mismatch, 2 unreadable or\n"
      "                      of another build)\n"
      "  --replay FILE       watch a recorded game at real speed: space pauses, the right arrow\n"
      "                      doubles the speed, the left arrow halves it; Escape or closing the\n"
      "                      window ends it. Headless it plays to its end, or for --frames N\n"
      "                      frames, for --screenshot (exit 2 when unreadable or of another build)\n"
      "  --language NAME     {}"
      "  --rank-url URL      talk to the rank service at URL instead of the configured one; the\n"
      "                      built-in player submits its games only when given one\n"
      "  -h, --help          show this text\n"
      "\n"
      "Options taking a value also accept --option=value.\n"
      "Environment: PLUMORA_LOG=1 (or info, warning, error) shows the log on stderr.\n",
      kMinWindowSide, kMaxWindowSide,
      UsageColumn("play in the language NAME instead of the desktop's, one of " + LanguageNames()));
}

}  // namespace engine
