#pragma once
// Keeps each frame's length and input while a game is being recorded. The engine tells it when a
// frame begins, every raw input event as it is fed, and the moment the frame's input is taken; the
// game says when its recording begins and ends.
//
// Input fed between two frames (a finger, the built-in player, a test) belongs to the frame that
// takes it, so a replay feeds each frame's inputs just before that frame's event system runs.
#include <vector>

#include "engine/gui/input.h"
#include "engine/replay/recording.h"

namespace engine {

class FrameRecorder {
 public:
  // Starts a recording with the frame in progress: its length, and the input of the frames after.
  void Begin();
  bool Recording() const { return recording_; }
  // The frames since Begin; the recorder stops.
  std::vector<RecordedFrame> End();
  // The frames End would give now, while the recording goes on: what a game saved in the middle
  // of play has been, for a game that may never get to its end (a phone ends it in the background).
  std::vector<RecordedFrame> SoFar() const;
  size_t FrameCount() const { return frames_.size(); }
  // Where the frame in progress stands.
  FramePhase Phase() const { return phase_; }

  // --- fed by the frame loop
  void FrameBegan(uint32_t ticks);
  void Observe(const RawInputEvent& event);
  void InputsTaken();
  void EnterPhase(FramePhase phase) { phase_ = phase; }

  // Screen points to reference canvas units and back, at the current screen size.
  static RecordedInput ToRecorded(const RawInputEvent& event);
  static RawInputEvent ToRaw(const RecordedInput& input);

 private:
  bool recording_ = false;
  // Whether the frame in progress has taken its input: from then on it runs for the game.
  bool inputsTaken_ = true;
  uint32_t ticks_ = 0;
  FramePhase phase_ = FramePhase::Input;
  std::vector<RecordedInput> pending_;
  std::vector<RecordedFrame> frames_;
};

}  // namespace engine
