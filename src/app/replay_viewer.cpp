/*
 * Plays a recording file for viewing, either paced against real time in a window or straight
 * through when headless. The file is decoded and checked first, then an engine is built and
 * started on the recording, and a badge is hung under the UI's root canvas. Both players feed the
 * recorded frames in order and hide the badge once the last one has run, then continue with
 * input-free frames so the game reaches its result. A screenshot, if asked for, is taken after
 * playback.
 */
#include "app/replay_viewer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <optional>
#include <thread>

#include "app/replay_speed.h"
#include "app/replay_start.h"
#include "engine/app/engine.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "replay/game_records.h"
#include "ui/popups/localized.h"
#include "ui/ui_manager.h"

namespace plumora {
namespace {

// Headless, a game that ended runs this long on, so its result is on screen.
constexpr float kResultSeconds = 3;
// A viewer that fell behind (a slow frame, a window dragged) catches up this much at most.
constexpr double kMostOwedSeconds = 0.25;
constexpr double kViewerFrameSeconds = 1.0 / 60;

// The speed in the top corner, never in the way of the recorded touches.
class SpeedBadge {
 public:
  explicit SpeedBadge(engine::SceneNode* canvasNode) {
    // Without a canvas text_ stays null, and Show and Hide then do nothing.
    if (!canvasNode) return;
    // A canvas of its own sorted over every window's; under the preview of the next fruit, where
    // nothing of the game lies.
    engine::SceneNode& root = canvasNode->CreateChild("replaySpeed");
    root.SetLayer(canvasNode->Layer());
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = 30000;
    root.SetAnchors({1, 1}, {1, 1});
    root.SetAnchoredPosition({-115, -460});
    root.SetSizeDelta({150, 60});
    engine::Image& back = root.AddComponent<engine::Image>();
    back.color = {0, 0, 0, 0.35f};
    back.raycastTarget = false;
    engine::SceneNode& label = root.CreateChild("label");
    label.SetLayer(canvasNode->Layer());
    label.SetSizeDelta({150, 60});
    text_ = &label.AddComponent<engine::Text>();
    text_->fontSize = 44;
    text_->fontStyle = engine::FontStyle::Bold;
    text_->alignment = engine::TextAnchor::MiddleCenter;
    text_->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text_->raycastTarget = false;
  }

  // The result is the game's own: the badge leaves it alone.
  void Hide() {
    // The label's parent is the badge root, so the dark backing goes with the text.
    if (text_) text_->Node().Parent()->SetActive(false);
  }

  // True when the badge now reads otherwise.
  bool Show(const ReplaySpeed& speed) {
    if (!text_) return false;
    std::string label = speed.Paused() ? LocalizedOrKey("Paused") : std::to_string(speed.Factor()) + "×";
    if (label == text_->text()) return false;
    text_->SetText(std::move(label));
    return true;
  }

 private:
  engine::Text* text_ = nullptr;
};

engine::RecordedFrame QuietFrame(double seconds) { return {engine::SecondsToTicks(static_cast<float>(seconds)), {}}; }

void PlayHeadless(engine::Engine& engine, const engine::Recording& recording, const engine::LaunchOptions& options,
                  SpeedBadge& badge) {
  size_t frames = recording.frames.size();
  // A negative limit counts as 0, which keeps the cast to size_t from turning it into a huge
  // number.
  if (options.frames) frames = std::min(frames, static_cast<size_t>(std::max(*options.frames, 0)));
  for (size_t i = 0; i < frames; ++i) engine.RunRecordedFrame(recording.frames[i]);
  // Stopped short of the end, the game stays at that frame with the badge still showing.
  if (frames < recording.frames.size()) return;
  badge.Hide();
  for (int i = 0; i < static_cast<int>(kResultSeconds * 60); ++i) engine.RunRecordedFrame(QuietFrame(1.0 / 60));
}

// Works on a debt of recorded seconds: real time multiplied by the speed adds to it, and each
// frame run takes its own length off.
void PlayInWindow(engine::Engine& engine, const engine::Recording& recording, std::optional<int> frameLimit,
                  SpeedBadge& badge) {
  using Clock = std::chrono::steady_clock;
  ReplaySpeed speed;
  bool leave = false;
  size_t next = 0;
  double owed = 0;
  Clock::time_point last = Clock::now();
  badge.Show(speed);
  auto limitReached = [&] { return frameLimit && next >= static_cast<size_t>(std::max(*frameLimit, 0)); };
  while (engine.Running() && !leave && !limitReached()) {
    Clock::time_point frameStart = Clock::now();
    double real = std::chrono::duration<double>(frameStart - last).count();
    // Moves on during a pause too, so paused time is never owed on resuming.
    last = frameStart;
    engine.PollEventsWhileWatching([&](engine::WatchKey key) {
      if (key == engine::WatchKey::Leave) leave = true;
      speed.Press(key);
    });
    bool relabel = badge.Show(speed);
    bool stepped = false;
    if (!speed.Paused()) {
      // The cap grows with the speed: after a one-second stall at 4×, 1 recorded second is owed
      // instead of 4.
      owed = std::min(owed + real * speed.Factor(), kMostOwedSeconds * speed.Factor());
      // A frame runs only once its whole length is owed, and the remainder carries over to the
      // next pass. At 8× one pass of 1/60 s covers about eight frames of that length.
      while (next < recording.frames.size() && !limitReached() &&
             owed >= engine::TicksToSeconds(recording.frames[next].ticks)) {
        owed -= engine::TicksToSeconds(recording.frames[next].ticks);
        engine.RunRecordedFrame(recording.frames[next++]);
        stepped = true;
      }
      // Past its end the game runs on by itself to its result: the clear-out, the lose panel.
      if (next == recording.frames.size()) {
        badge.Hide();
        // All the time still owed goes into one frame, so the speed keys still act after the
        // recording's end.
        engine.RunRecordedFrame(QuietFrame(owed));
        owed = 0;
        stepped = true;
      }
    }
    // While paused no frame runs, so a changed label needs the scene shown separately.
    if (!stepped && relabel) engine.ShowScene();
    // Measured from the start of the pass, so the work done in it counts towards the 1/60 s.
    std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(kViewerFrameSeconds));
  }
}

}  // namespace

int WatchRecordingFile(const engine::LaunchOptions& options, const std::filesystem::path& file) {
  engine::DecodedRecording decoded = GameRecords::ReadFile(file);
  std::string why = decoded.recording ? GameRecords::WhyUnplayable(*decoded.recording) : decoded.error;
  if (!why.empty()) {
    std::fprintf(stderr, "plumora: %s cannot be watched: %s\n", file.string().c_str(), why.c_str());
    return 2;
  }
  const engine::Recording& recording = *decoded.recording;
  // Declared before the engine so that it is destroyed after it, as StartReplay requires.
  NoRankServiceWhileReplaying quiet;
  engine::Engine engine(ReplaySetup(recording, options));
  std::string error;
  if (!StartReplay(engine, recording, quiet, error)) {
    std::fprintf(stderr, "plumora: %s\n", error.c_str());
    return 2;
  }
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  engine::Canvas* rootCanvas = ui ? ui->Root() : nullptr;
  SpeedBadge badge(rootCanvas ? &rootCanvas->Node() : nullptr);
  if (options.headless) {
    ReplaySpeed speed;
    badge.Show(speed);
    PlayHeadless(engine, recording, options, badge);
  } else {
    PlayInWindow(engine, recording, options.frames, badge);
  }
  if (options.screenshot && !engine.Screenshot(*options.screenshot, error)) {
    std::fprintf(stderr, "plumora: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace plumora
