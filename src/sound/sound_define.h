#pragma once
// The game's sounds by name. Each name is also the file name of its clip in the sound folder, so
// "merge" is the packaged asset "Sounds/merge".
#include <array>
#include <string_view>

namespace plumora {

struct SoundDefine {
  // The one background track; it loops.
  static constexpr std::string_view bgm_Game = "bgm_tile";
  // A piece touches the floor for the first time.
  static constexpr std::string_view drop = "drop";
  // Two pieces merge.
  static constexpr std::string_view merge = "merge";
  // The largest piece is formed.
  static constexpr std::string_view biggest_wm = "biggest_wm";
  // The knife sounds ship with the game for a tool no screen offers yet.
  static constexpr std::string_view knife_down = "knife_down";
  static constexpr std::string_view knife_floor = "knife_floor";
  static constexpr std::string_view knife_fruit = "knife_fruit";
};

// The folders of the packaged resources that hold the clips.
inline constexpr std::array<std::string_view, 1> soundsPaths{"Sounds/"};

}  // namespace plumora
