#pragma once
// A synthesised sound on its way to the packaged resources, and how it is written: 16-bit PCM
// WAV at 44.1 kHz, the one format the game's loader takes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plumora::sound_gen {

struct Clip {
  std::string name;  // the file name without extension: "merge"
  int channels = 1;
  std::vector<float> samples;  // interleaved frames, full scale is 1

  int64_t Frames() const { return static_cast<int64_t>(samples.size()) / channels; }
};

// Scales the clip so its loudest sample sits `peakDb` below full scale (a negative number).
void NormalizePeak(Clip& clip, double peakDb);

std::vector<uint8_t> EncodeWav(const Clip& clip);
// Writes `<folder>/<name>.wav`; false with the reason when the file cannot be written.
bool WriteWav(const std::filesystem::path& folder, const Clip& clip, std::string& error);

// The game's sounds. Each is built from code alone; nothing recorded goes in.
Clip MakeDrop();
Clip MakeMerge();
Clip MakeBiggestWatermelon();
Clip MakeKnifeDown();
Clip MakeKnifeFloor();
Clip MakeKnifeFruit();
// The background track: a loop whose last sample leads straight into its first.
Clip MakeBgmTile();

}  // namespace plumora::sound_gen
