/*
 * Packs a recording into a small block of bytes and reads it back. Encoding writes the fields into
 * an untagged body, compresses that with libdeflate in zlib format and puts a short prefix in
 * front. Decoding checks the prefix, inflates the body and reads the fields in the same order,
 * stopping at the first bad one with a reason in words. Counts and lengths are checked before
 * memory is sized from them. Any change to the body's layout has to be made in both EncodeBody and
 * DecodeBody.
 */
#include "engine/replay/recording.h"

#include <libdeflate.h>

#include <bit>
#include <concepts>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "engine/replay/varint.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'P', 'L', 'R', 'P'};
constexpr uint8_t kVersion = 3;
// Nine bytes: magic at 0 to 3, version at 4, and the uncompressed body size at 5 to 8, low byte
// first. The compressed data follows.
constexpr size_t kPrefixBytes = sizeof(kMagic) + 1 + 4;
constexpr size_t kMaxStringBytes = 256 << 10;

template <class T>
using BitsOf = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;

class Writer {
 public:
  void Varint(uint64_t v) { AppendVarint(bytes, v); }
  // Folds the sign into the lowest bit so that small negative numbers stay small: 0, -1, 1, -2
  // become 0, 1, 2, 3. For -3, the doubled value -6 is flipped by an all-ones mask and gives 5.
  void Signed(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  // A float or a double, its bits little-endian.
  template <std::floating_point T>
  void Real(T value) {
    // Works on the bits, so a value comes back exactly, and shifting fixes the byte order whatever
    // the machine's own is.
    auto bits = std::bit_cast<BitsOf<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void String(const std::string& s) {
    Varint(s.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> bytes;
};

// Reads what Writer wrote. A false result ends the read for good: the position may already have
// moved and the output may hold a rejected value. The bytes are borrowed and must outlive the
// reader.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
  bool Varint(uint64_t& v) { return TakeVarint(bytes_, at_, v); }
  bool Signed(int64_t& v) {
    uint64_t u = 0;
    if (!Varint(u)) return false;
    // Undoes Writer::Signed: 5 gives 2 from the shift and a mask of -1 from the low bit, and 2 ^
    // -1 is -3.
    v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    return true;
  }
  template <class T>
  bool Bounded(T& out, uint64_t max) {
    uint64_t v = 0;
    // The limit is checked on the full 64 bits, before the cast can cut anything off. Callers must
    // pass a maximum that fits T.
    if (!Varint(v) || v > max) return false;
    out = static_cast<T>(v);
    return true;
  }
  // A finite float or double.
  template <std::floating_point T>
  bool Real(T& value) {
    // Relies on at_ never passing the end, since the unsigned subtraction would otherwise wrap to
    // a huge number.
    if (bytes_.size() - at_ < sizeof(T)) return false;
    BitsOf<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<BitsOf<T>>(bytes_[at_ + i]) << (8 * i);
    at_ += sizeof(T);
    value = std::bit_cast<T>(bits);
    // NaN and infinity are refused here, so later arithmetic on decoded values need not expect
    // them.
    return std::isfinite(value);
  }
  bool String(std::string& s) {
    uint64_t n = 0;
    // Compares the length with what is left instead of adding it to at_, so a huge length cannot
    // wrap around and pass.
    if (!Varint(n) || n > kMaxStringBytes || n > bytes_.size() - at_) return false;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Depends on the enum's order, with the pointer kinds up to Up and the key kinds after it. The
// numbers are also stored in the body, so reordering them changes the format.
bool IsPointer(RecordedInput::Kind kind) { return kind <= RecordedInput::Kind::Up; }

// A pointer's canvas position is the screen's float position scaled by the recorded screen size, so
// the float alone (half the bytes, and far fewer distinct ones) gives back the very same double.
// The scaling is the frame recorder's, operation for operation; a position it does not give back
// exactly is kept whole.
double CanvasFromScreen(float screen, double canvasSize, int32_t screenSize) {
  return screen * canvasSize / static_cast<double>(screenSize);
}

std::optional<float> ScreenPoint(double canvas, double canvasSize, int32_t screenSize) {
  if (screenSize <= 0) return std::nullopt;
  float screen = static_cast<float>(canvas * screenSize / canvasSize);
  // Compares bits rather than values, so even 0.0 and -0.0 count as different and the short form
  // is used just when it loses nothing.
  if (std::bit_cast<uint64_t>(CanvasFromScreen(screen, canvasSize, screenSize)) != std::bit_cast<uint64_t>(canvas))
    return std::nullopt;
  return screen;
}

// The body has no field names or tags; position alone tells what a value is. Adding, removing or
// moving a field needs the same step in DecodeBody and a new kVersion, or older data would be read
// as the wrong fields.
std::vector<uint8_t> EncodeBody(const Recording& r) {
  Writer w;
  w.String(r.buildId);
  w.Varint(r.seed);
  w.Varint(r.mode);
  w.Signed(r.level);
  w.Varint(static_cast<uint64_t>(r.screenWidth));
  w.Varint(static_cast<uint64_t>(r.screenHeight));
  w.Varint(static_cast<uint64_t>(r.startPhase));
  w.Varint(r.startPath);
  w.Real(r.time);
  w.Real(r.unscaledTime);
  w.Real(r.timeScale);
  w.Real(r.physicsPending);
  w.Signed(r.frameCount);
  w.Varint(r.settings.size());
  for (const RecordedSetting& s : r.settings) {
    w.String(s.key);
    w.Varint(s.isInt ? 1 : 0);
    w.String(s.value);
  }
  w.Varint(r.carried.size());
  for (double v : r.carried) w.Real(v);
  w.Varint(r.result.decided ? 1 : 0);
  w.Signed(r.result.score);
  w.Signed(r.result.merges);
  w.Signed(r.result.drops);
  w.Varint(r.result.boardDigest);
  w.Varint(r.result.frames);
  w.Varint(r.frames.size());
  // Each frame's length as the change from the one before: a steady frame rate costs a byte.
  int64_t previous = 0;
  for (const RecordedFrame& f : r.frames) {
    // Lengths of 500, 500 and 510 ticks are passed on as 500, 0 and 10, which Signed turns into
    // 1000, 0 and 20.
    w.Signed(static_cast<int64_t>(f.ticks) - previous);
    previous = f.ticks;
    w.Varint(f.inputs.size());
    for (const RecordedInput& in : f.inputs) {
      w.Varint(static_cast<uint64_t>(in.kind));
      // A key event is its kind and nothing more; the decoder skips at the same point.
      if (!IsPointer(in.kind)) continue;
      std::optional<float> x = ScreenPoint(in.x, kRecordedCanvasWidth, r.screenWidth);
      std::optional<float> y = ScreenPoint(in.y, kRecordedCanvasHeight, r.screenHeight);
      // One flag covers both axes, so if either fails the round trip both are written as doubles,
      // 16 bytes instead of 8.
      bool onScreen = x && y;
      // The finger sits above the flag bit: finger 2 in the short form is 2 << 1 | 1 = 5.
      w.Varint(static_cast<uint64_t>(in.finger) << 1 | (onScreen ? 1 : 0));
      if (onScreen) {
        w.Real(*x);
        w.Real(*y);
      } else {
        w.Real(in.x);
        w.Real(in.y);
      }
    }
  }
  // bytes is a member, so without the move the whole body would be copied.
  return std::move(w.bytes);
}

// Returns an empty string on success, otherwise the reason. On failure r is left partly filled and
// must be thrown away.
std::string DecodeBody(std::span<const uint8_t> body, Recording& r) {
  Reader in(body);
  uint64_t count = 0;
  if (!in.String(r.buildId) || !in.Varint(r.seed) || !in.Bounded(r.mode, 255)) return "the header is cut short";
  int64_t level = 0;
  // Read as 64 bits and range-checked first, so an oversized level is refused rather than wrapped
  // into a valid one.
  if (!in.Signed(level) || level < INT32_MIN || level > INT32_MAX) return "the level is unreadable";
  r.level = static_cast<int32_t>(level);
  // Accepts 1 to 32768. Zero is refused because the pointer positions further down are divided by
  // these sizes, which is also why they come before the frames.
  if (!in.Bounded(r.screenWidth, 1 << 15) || !in.Bounded(r.screenHeight, 1 << 15) || r.screenWidth == 0 ||
      r.screenHeight == 0)
    return "the screen size is unreadable";
  if (!in.Bounded(r.startPhase, static_cast<uint64_t>(FramePhase::EndOfFrame))) return "the start phase is unknown";
  if (!in.Bounded(r.startPath, 255)) return "the start is unreadable";
  if (!in.Real(r.time) || !in.Real(r.unscaledTime) || !in.Real(r.timeScale) || !in.Real(r.physicsPending) ||
      !in.Signed(r.frameCount))
    return "the clocks are unreadable";
  if (!in.Bounded(count, 64)) return "the settings are unreadable";
  r.settings.resize(count);
  for (RecordedSetting& s : r.settings) {
    uint64_t isInt = 0;
    if (!in.String(s.key) || !in.Bounded(isInt, 1) || !in.String(s.value)) return "a setting is unreadable";
    s.isInt = isInt == 1;
  }
  if (!in.Bounded(count, kMaxCarriedValues)) return "the carried values are unreadable";
  r.carried.resize(count);
  for (double& v : r.carried)
    if (!in.Real(v)) return "a carried value is unreadable";
  uint64_t decided = 0;
  if (!in.Bounded(decided, 1) || !in.Signed(r.result.score) || !in.Signed(r.result.merges) ||
      !in.Signed(r.result.drops) || !in.Varint(r.result.boardDigest) ||
      !in.Bounded(r.result.frames, kMaxRecordedFrames))
    return "the result is unreadable";
  r.result.decided = decided == 1;
  // Every frame takes at least two bytes, so a count the body cannot hold is refused before any
  // memory is taken for it.
  if (!in.Bounded(count, kMaxRecordedFrames) || count > in.Left() / 2) return "the frame count is out of range";
  r.frames.resize(count);
  int64_t ticks = 0;
  for (RecordedFrame& f : r.frames) {
    int64_t change = 0;
    if (!in.Signed(change)) return "a frame is cut short";
    ticks += change;
    if (ticks < 0 || ticks > kMaxFrameTicks) return "a frame's length is out of range";
    f.ticks = static_cast<uint32_t>(ticks);
    uint64_t inputs = 0;
    if (!in.Bounded(inputs, kMaxInputsPerFrame)) return "a frame has too many inputs";
    f.inputs.resize(inputs);
    for (RecordedInput& input : f.inputs) {
      if (!in.Bounded(input.kind, static_cast<uint64_t>(RecordedInput::Kind::KeyUp))) return "an input is unknown";
      // Key inputs keep the finger and position that resize gave them.
      if (!IsPointer(input.kind)) continue;
      uint64_t fingerAndForm = 0;
      // The largest value, 33, is finger 16 with the flag set.
      if (!in.Bounded(fingerAndForm, 16 << 1 | 1)) return "an input is unreadable";
      input.finger = static_cast<uint8_t>(fingerAndForm >> 1);
      if (fingerAndForm & 1) {
        float x = 0, y = 0;
        if (!in.Real(x) || !in.Real(y)) return "an input is unreadable";
        // Repeats the calculation the encoder tested bit for bit, so the original double returns,
        // provided the same screen size is used.
        input.x = CanvasFromScreen(x, kRecordedCanvasWidth, r.screenWidth);
        input.y = CanvasFromScreen(y, kRecordedCanvasHeight, r.screenHeight);
      } else if (!in.Real(input.x) || !in.Real(input.y)) {
        return "an input is unreadable";
      }
    }
  }
  // Leftover bytes mean that the layout was misread or the data is damaged, even if each field
  // looked valid.
  if (!in.AtEnd()) return "the body has bytes after its last frame";
  return {};
}

}  // namespace

uint32_t SecondsToTicks(float seconds) {
  // Written as a negated test so that NaN, for which every comparison is false, also gives 0.
  if (!(seconds > 0)) return 0;
  double ticks = std::round(static_cast<double>(seconds) * kTicksPerSecond);
  // Clamped while still a double, because converting a value too large for uint32_t, or infinity,
  // is undefined.
  return ticks > kMaxFrameTicks ? kMaxFrameTicks : static_cast<uint32_t>(ticks);
}

float TicksToSeconds(uint32_t ticks) { return static_cast<float>(ticks) / static_cast<float>(kTicksPerSecond); }

std::vector<uint8_t> EncodeRecording(const Recording& recording) {
  std::vector<uint8_t> body = EncodeBody(recording);
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(9), &libdeflate_free_compressor);
  // The bound is the worst case for this body size, so compression cannot run out of room; the
  // unused tail is cut off afterwards.
  std::vector<uint8_t> out(kPrefixBytes + libdeflate_zlib_compress_bound(compressor.get(), body.size()));
  std::memcpy(out.data(), kMagic, sizeof(kMagic));
  out[4] = kVersion;
  // The size before compression, which the decoder needs to allocate its buffer. A body of 1000
  // bytes is stored as 232, 3, 0, 0.
  uint32_t size = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  size_t written = libdeflate_zlib_compress(compressor.get(), body.data(), body.size(), out.data() + kPrefixBytes,
                                            out.size() - kPrefixBytes);
  out.resize(kPrefixBytes + written);
  return out;
}

DecodedRecording DecodeRecording(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxRecordingBytes) return {std::nullopt, "the recording is larger than 1 MB"};
  // The length test must come first: it covers the memcmp and the reads of the version and size
  // bytes below.
  if (bytes.size() < kPrefixBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return {std::nullopt, "this is not a recording"};
  if (bytes[4] != kVersion) return {std::nullopt, "the recording is of another format version"};
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(bytes[5 + i]) << (8 * i);
  // The size is only a claim by the input, so it is limited before a buffer is allocated for it.
  if (size > kMaxRecordingBodyBytes) return {std::nullopt, "the recording claims a body too large"};
  std::vector<uint8_t> body(size);
  std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  size_t got = 0;
  libdeflate_result result = libdeflate_zlib_decompress(decompressor.get(), bytes.data() + kPrefixBytes,
                                                        bytes.size() - kPrefixBytes, body.data(), body.size(), &got);
  // Since got is passed, libdeflate also reports success when the data inflates to less than the
  // buffer holds; the second test catches that. Data that inflates to more fails the first.
  if (result != LIBDEFLATE_SUCCESS || got != size) return {std::nullopt, "the recording is corrupt or cut short"};
  Recording recording;
  std::string error = DecodeBody(body, recording);
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(recording), {}};
}

}  // namespace engine
