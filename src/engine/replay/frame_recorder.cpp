/*
 * Sorts raw input into the frames of a recording and scales pointer positions between the screen
 * and the recorded canvas. Observe queues events at any time, FrameBegan opens a frame while
 * recording, and InputsTaken moves the queue into the newest frame. A frame whose input was not
 * taken is left out of what End and SoFar return.
 */
#include "engine/replay/frame_recorder.h"

#include "engine/gui/screen.h"

namespace engine {
namespace {

// Without a screen size the canvas size stands in, which makes the scaling an identity and avoids
// a division by zero.
double ScreenWidth() { return Screen::width() > 0 ? Screen::width() : kRecordedCanvasWidth; }
double ScreenHeight() { return Screen::height() > 0 ? Screen::height() : kRecordedCanvasHeight; }

}  // namespace

void FrameRecorder::Begin() {
  recording_ = true;
  frames_.clear();
  // ticks_ is kept up to date even when not recording, so this frame gets its true length. Input
  // it took earlier is not recovered.
  frames_.push_back({ticks_, {}});
}

std::vector<RecordedFrame> FrameRecorder::End() {
  recording_ = false;
  // Ended while the OS's events were read (the window closed): that frame never ran for the game.
  if (!inputsTaken_ && !frames_.empty()) frames_.pop_back();
  return std::move(frames_);
}

std::vector<RecordedFrame> FrameRecorder::SoFar() const {
  std::vector<RecordedFrame> frames = frames_;
  if (!inputsTaken_ && !frames.empty()) frames.pop_back();
  return frames;
}

// Leaves pending_ alone: events queued before this call belong to the frame now starting.
void FrameRecorder::FrameBegan(uint32_t ticks) {
  ticks_ = ticks;
  phase_ = FramePhase::Input;
  inputsTaken_ = false;
  if (recording_) frames_.push_back({ticks, {}});
}

void FrameRecorder::Observe(const RawInputEvent& event) { pending_.push_back(ToRecorded(event)); }

void FrameRecorder::InputsTaken() {
  inputsTaken_ = true;
  if (recording_ && !frames_.empty()) frames_.back().inputs = std::move(pending_);
  // Outside a recording this drops the events, so old input cannot leak into a later one.
  pending_.clear();
}

RecordedInput FrameRecorder::ToRecorded(const RawInputEvent& event) {
  RecordedInput in;
  if (event.isKey) {
    in.kind = event.keyDown ? RecordedInput::Kind::KeyDown : RecordedInput::Kind::KeyUp;
    return in;
  }
  switch (event.pointer.action) {
    case PointerAction::Down: in.kind = RecordedInput::Kind::Down; break;
    case PointerAction::Move: in.kind = RecordedInput::Kind::Move; break;
    case PointerAction::Up: in.kind = RecordedInput::Kind::Up; break;
  }
  in.finger = static_cast<uint8_t>(event.pointer.fingerId);
  // Multiply, then divide: the encoder in recording.cpp repeats these steps and compares bits, so
  // another order here would cost it the short form.
  in.x = event.pointer.position.x * kRecordedCanvasWidth / ScreenWidth();
  in.y = event.pointer.position.y * kRecordedCanvasHeight / ScreenHeight();
  return in;
}

RawInputEvent FrameRecorder::ToRaw(const RecordedInput& input) {
  RawInputEvent event;
  switch (input.kind) {
    case RecordedInput::Kind::KeyDown:
    case RecordedInput::Kind::KeyUp:
      event.isKey = true;
      event.keyDown = input.kind == RecordedInput::Kind::KeyDown;
      return event;
    case RecordedInput::Kind::Down: event.pointer.action = PointerAction::Down; break;
    case RecordedInput::Kind::Move: event.pointer.action = PointerAction::Move; break;
    case RecordedInput::Kind::Up: event.pointer.action = PointerAction::Up; break;
  }
  event.pointer.fingerId = input.finger;
  event.pointer.position = {static_cast<float>(input.x * ScreenWidth() / kRecordedCanvasWidth),
                            static_cast<float>(input.y * ScreenHeight() / kRecordedCanvasHeight)};
  return event;
}

}  // namespace engine
