#pragma once
// The play state, shared between the play window and its pieces. The window owns the state and
// copies every write here, so a piece reacting to a contact needs no pointer to the window.
namespace plumora {

enum class GameState { playing = 0, pause = 1, over = 2 };

class GameMediation {
 public:
  static inline GameState m_GameState = GameState::playing;
};

}  // namespace plumora
