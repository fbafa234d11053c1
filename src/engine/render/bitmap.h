#pragma once
// A picture in memory: straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
// Decoded art, rasterised text and screenshots are all Bitmaps; renderers upload them to textures
// on first use and key their texture cache by the bitmap's identity.
#include <atomic>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Pixel memory is cleared by one memset or written whole by a decoder. std::allocator clears a
// new vector one byte at a time in the browser's size-optimised build (its stores alias the
// vector's own end pointer), which cost tens of milliseconds of start-up on the pictures alone.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnclearedAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using PixelBuffer = std::vector<uint8_t, UnclearedAllocator<uint8_t>>;

// Identity of one bitmap for texture caches. Each Bitmap owns a fresh token, copies and
// assignments included (the pixels may differ from then on); a cache watches it weakly, so it sees
// when the bitmap is gone even if a new bitmap later lives at the same address.
class BitmapToken {
 public:
  BitmapToken() = default;
  BitmapToken(const BitmapToken&) {}
  BitmapToken& operator=(const BitmapToken&) {
    token_ = std::make_shared<const char>(0);
    serial_ = NextSerial();
    return *this;
  }
  std::weak_ptr<const void> Watch() const { return token_; }
  // Never the same for two tokens of one run, whatever their addresses, so a frame that shows
  // another picture in the same place is seen to differ from the last.
  uint64_t Serial() const { return serial_; }

 private:
  // Atlases are decoded on worker threads.
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }
  std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
  uint64_t serial_ = NextSerial();
};

// A picture read from a PNG knows its size at once but decodes its pixels only when they are first
// read: most of the art a run loads (every skin of an atlas, a background behind a closed window)
// is never drawn, and a headless run draws nothing until a screenshot. A renderer that has copied
// the pixels into a texture may let them go again; they are decoded afresh if needed once more.
// Main thread only, like drawing.
class Bitmap {
 public:
  int width = 0;
  int height = 0;
  BitmapToken token;

  Bitmap() = default;
  // Transparent black.
  Bitmap(int w, int h) : width(w), height(h), rgba_(static_cast<size_t>(w) * h * 4) {
    std::memset(rgba_.data(), 0, rgba_.size());
  }

  // width * height * 4 bytes, decoded first where needed; empty when a PNG that looked whole
  // turns out broken when it is decoded (logged once, and drawn as nothing).
  // Writing through the non-const forms makes the pixels the bitmap's own: they are kept from then on.
  PixelBuffer& Rgba() { return OwnPixels(); }
  const PixelBuffer& Rgba() const { return Pixels(); }
  uint8_t* Pixel(int x, int y) { return OwnPixels().data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* Pixel(int x, int y) const { return Pixels().data() + (static_cast<size_t>(y) * width + x) * 4; }

  // Whether the pixels are in memory now (tests and benchmarks look).
  bool HasPixels() const { return !rgba_.empty(); }
  // Lets the pixels go when they can be decoded again from their file; a bitmap made in memory
  // (text, a screenshot, a halved copy) keeps them, since they could not come back.
  void ReleasePixels() const;

  // A bitmap of the PNG's size whose pixels wait in the file until first read; `name` names the
  // file in the error should it not decode then. OpenPng checks the file before making one.
  static std::shared_ptr<Bitmap> FromEncodedPng(int w, int h, std::vector<uint8_t> png, std::string name);

 private:
  struct EncodedPng {
    std::vector<uint8_t> bytes;
    std::string name;
  };
  PixelBuffer& Pixels() const;
  PixelBuffer& OwnPixels();

  // The decoded pixels are a cache of the file, so reading a const bitmap may fill them.
  mutable PixelBuffer rgba_;
  mutable std::shared_ptr<const EncodedPng> png_;
};

// Decodes a PNG from memory. Empty on failure, with the reason in `error` when given.
std::shared_ptr<Bitmap> DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// The same, except that a plain 8-bit RGB or RGBA file whose header and chunk checksums are sound
// is only looked at: its pixels are decoded when first read. Any other file is decoded now, so a
// broken one still fails here with its reason.
std::shared_ptr<Bitmap> OpenPng(std::vector<uint8_t> bytes, std::string name, std::string* error = nullptr);
// Writes a PNG file; false (and `error`) on failure.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);

}  // namespace engine
