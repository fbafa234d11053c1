#pragma once
// A picture in memory: straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
// Decoded art, rasterised text and screenshots are all Bitmaps; renderers upload them to textures
// on first use and key their texture cache by the bitmap's identity.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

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

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  BitmapToken token;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* Pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* Pixel(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Decodes a PNG from memory. Empty on failure, with the reason in `error` when given.
std::shared_ptr<Bitmap> DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// Writes a PNG file; false (and `error`) on failure.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);

}  // namespace engine
