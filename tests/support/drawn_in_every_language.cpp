/*
 * Stores a user name, then runs frames until start-up has finished and for half a second more, so
 * the menu can settle.
 */
#include "support/drawn_in_every_language.h"

#include "app/app_init.h"
#include "engine/store/player_prefs.h"

namespace plumora::testing {

void StartUpNamed(GameHarness& game) {
  engine::PlayerPrefs::SetString("UserName", "Tester");
  AppInit* init = game.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(init);
  ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 3));
  game.RunSeconds(0.5f);
}

}  // namespace plumora::testing
