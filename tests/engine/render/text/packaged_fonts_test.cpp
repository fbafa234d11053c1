// The page's fonts: a cut CJK face that lacks a character asks for the whole collection once;
// when it arrives every family finds its face in it and every text drawn before is drawn again;
// a fetch that fails is logged once and the cut faces go on drawing (with boxes).
#include "engine/render/text/packaged_fonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/render/text/font_files.h"
#include "engine/render/text/text_engine.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWholeCjk = "fonts/NotoSansCJK-Regular.ttc";

class PackagedFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root.path / "fonts");
    auto desktop = [](const char* family, FontWeight weight) {
      std::optional<FontFace> face = PlatformFonts().Match(family, nullptr, weight);
      EXPECT_TRUE(face) << family;
      return face ? face->file : std::string();
    };
    Place(desktop("Noto Sans", FontWeight::Regular), "fonts/NotoSans-Regular.ttf");
    Place(desktop("Noto Sans", FontWeight::Bold), "fonts/NotoSans-Bold.ttf");
    // The Latin face stands in for a cut CJK face: it lacks every Han character, kana and
    // Hangul, as the real cut faces lack all but those of our own texts.
    for (const char* variant : {"SC", "TC", "JP", "KR"})
      Place(desktop("Noto Sans", FontWeight::Regular), std::string("fonts/NotoSansCJK-") + variant + "-Regular.ttf");
    wholeCjk = desktop("Noto Sans CJK SC", FontWeight::Regular);
    style.fontSize = 32;
  }

  void Place(const std::string& from, const std::string& file) { fs::create_symlink(from, root.path / file); }

  struct Fetch {
    std::string file;
    fs::path path;
    std::function<void(std::optional<std::string>)> done;
  };
  // The whole collection reaches the page: written where it was asked for, then announced.
  void Arrive(const Fetch& fetch) {
    fs::create_symlink(wholeCjk, fetch.path);
    fetch.done(std::nullopt);
  }

  plumora::testing::TempDir root;
  std::string wholeCjk;
  std::vector<Fetch> fetches;
  PackagedFonts fonts{root.path, [this](const std::string& file, const fs::path& path, auto done) {
                        fetches.push_back({file, path, std::move(done)});
                      }};
  TextStyle style;
  const Vector2 box{600, 80};
};

TEST_F(PackagedFontsTest, TheWholeFaceIsFetchedOnceThenPreferredAndEveryTextDrawnAgain) {
  TextEngine text(TextEngine::kDefaultCacheBytes, fonts);
  TextEngine other(TextEngine::kDefaultCacheBytes, fonts);
  text.Render("Best score 100", style, box);
  EXPECT_TRUE(fetches.empty()) << "a text the packaged faces draw fetches nothing";

  std::shared_ptr<const TextImage> before = text.Render("名字龘", style, box);
  EXPECT_EQ(before->boxes, 3);
  EXPECT_EQ(other.Render("ぷ점", style, box)->boxes, 2);
  text.Measure("龘龘", style);
  ASSERT_EQ(fetches.size(), 1u) << "one fetch for every text and family that lacks a character";
  EXPECT_EQ(fetches[0].file, kWholeCjk);
  EXPECT_EQ(fetches[0].path, root.path / kWholeCjk);
  EXPECT_EQ(text.Render("名字龘", style, box), before) << "still the cut face until the whole one arrives";

  const uint64_t generation = FontSource::Generation();
  Arrive(fetches[0]);
  EXPECT_EQ(FontSource::Generation(), generation + 1);

  std::shared_ptr<const TextImage> after = text.Render("名字龘", style, box);
  EXPECT_NE(after, before) << "the cached drawing is dropped";
  EXPECT_EQ(after->boxes, 0);
  EXPECT_EQ(other.Render("ぷ점", style, box)->boxes, 0) << "every engine forgets its faces";
  // Each family's face is found in the collection by its name, bold drawn in the regular face.
  struct Expected {
    const char* text;
    FontWeight weight;
    const char* family;
  };
  for (const Expected& e : {Expected{"龘", FontWeight::Regular, "Noto Sans CJK SC"},
                            Expected{"龘", FontWeight::Bold, "Noto Sans CJK SC"},
                            Expected{"ぷ", FontWeight::Regular, "Noto Sans CJK JP"},
                            Expected{"점", FontWeight::Regular, "Noto Sans CJK KR"}}) {
    std::vector<TextRun> runs = text.Runs(e.text, e.weight);
    ASSERT_EQ(runs.size(), 1u) << e.text;
    EXPECT_EQ(runs[0].face.family, e.family);
    EXPECT_EQ(runs[0].face.file, (root.path / kWholeCjk).string());
    EXPECT_FALSE(runs[0].face.cut);
    EXPECT_TRUE(text.HasGlyph(runs[0].face, runs[0].text[0])) << e.text;
  }
  EXPECT_EQ(text.Runs("Score", FontWeight::Regular)[0].face.file, (root.path / "fonts/NotoSans-Regular.ttf").string());
  EXPECT_EQ(fetches.size(), 1u);
}

struct FailedFetch {
  const char* name;
  std::function<void(const fs::path&, const std::function<void(std::optional<std::string>)>&)> answer;
  const char* logged;
  friend void PrintTo(const FailedFetch& c, std::ostream* out) { *out << c.name; }
};

const FailedFetch kFailedFetches[] = {
    {"no reply", [](const fs::path&, const auto& done) { done("no reply: offline, refused or blocked"); },
     "(no reply: offline, refused or blocked)"},
    // A server that answers a missing file with a page of its own and a good status.
    {"a page that is no font",
     [](const fs::path& path, const auto& done) {
       std::ofstream(path) << "<html>not here</html>";
       done(std::nullopt);
     },
     "(it holds no Noto Sans CJK SC)"},
};

class PackagedFontsFailureTest : public PackagedFontsTest, public ::testing::WithParamInterface<FailedFetch> {};

TEST_P(PackagedFontsFailureTest, IsLoggedOnceAndTheCutFacesGoOn) {
  LogCapture log;
  TextEngine text(TextEngine::kDefaultCacheBytes, fonts);
  std::shared_ptr<const TextImage> before = text.Render("名字龘", style, box);
  ASSERT_EQ(fetches.size(), 1u);
  const uint64_t generation = FontSource::Generation();
  GetParam().answer(fetches[0].path, fetches[0].done);

  EXPECT_EQ(FontSource::Generation(), generation);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(kWholeCjk) + " could not be fetched " + GetParam().logged));
  EXPECT_FALSE(fs::exists(fetches[0].path)) << "nothing half-usable is left for the next look";
  EXPECT_EQ(text.Render("名字龘", style, box), before);
  EXPECT_EQ(text.Render("龘", style, box)->boxes, 1);
  EXPECT_EQ(fetches.size(), 1u) << "not asked again on this page";
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackagedFontsFailureTest, ::testing::ValuesIn(kFailedFetches),
                         plumora::testing::CaseName());

}  // namespace
}  // namespace engine
