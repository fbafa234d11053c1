#pragma once
// Bakes our SVG art into the PNGs the game loads. librsvg draws the SVG at its own size (times a
// scale) into a cairo surface; cairo's pixels are premultiplied, and the game's renderers blend
// straight alpha, so the colours are divided back out before the PNG is written.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plumora::bake {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Draws the SVG file; empty with `error` set when it cannot be read or drawn.
std::optional<Image> RenderSvg(const std::filesystem::path& svg, double scale, std::string& error);

// Writes an RGBA PNG; the file appears only once it is complete.
bool WritePng(const Image& image, const std::filesystem::path& png, std::string& error);

// RenderSvg then WritePng, creating the output folder when needed.
bool BakeSvg(const std::filesystem::path& svg, const std::filesystem::path& png, double scale, std::string& error);

}  // namespace plumora::bake
