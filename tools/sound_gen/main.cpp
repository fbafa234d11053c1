// sound_gen <folder>: the build runs it once to write every sound of the game into the packaged
// resources' sound folder. Quiet when it succeeds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "sound_gen/clip.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_gen <folder>\n");
    return 2;
  }
  namespace gen = plumora::sound_gen;
  const std::filesystem::path folder = argv[1];
  using Maker = gen::Clip (*)();
  constexpr Maker kMakers[] = {gen::MakeBgmTile,   gen::MakeDrop,        gen::MakeMerge,     gen::MakeBiggestWatermelon,
                               gen::MakeKnifeDown, gen::MakeKnifeFloor, gen::MakeKnifeFruit};
  for (Maker make : kMakers) {
    std::string error;
    if (!gen::WriteWav(folder, make(), error)) {
      std::fprintf(stderr, "sound_gen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
