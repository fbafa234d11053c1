#pragma once
// The inside of the play window's box in world units, where saved pieces lie: between the inner
// faces of the two walls, above the floor and below the lid high over the cloud (a piece just
// dropped, or thrown up by a merge, may be there). Only the play window knows how it lays the box
// out on this screen; it tells the board check through the source installed at boot.
#include <optional>

namespace plumora {

struct PlayBox {
  float left = 0, right = 0, floor = 0, ceiling = 0;
  // How far past a face a piece's centre may lie and still count as inside, world units: the stack
  // above presses pieces into the faces a little, and a phone's safe area moves the box a few units.
  float tolerance = 0;

  // Also false for NaN, which compares false with everything.
  bool Holds(float x, float y) const {
    return x >= left - tolerance && x <= right + tolerance && y >= floor - tolerance && y <= ceiling + tolerance;
  }

  using Source = std::optional<PlayBox> (*)();
  static void SetSource(Source source);
  // The box as the play window would lay it out now; empty before the interface exists.
  static std::optional<PlayBox> Current();
};

}  // namespace plumora
