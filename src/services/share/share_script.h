#pragma once
// The share button: put on a button, a press shares the game's recommendation with its download
// link (ShareSheetMgr).
#include <string>

#include "engine/scene/component.h"

namespace plumora {

class ShareScript : public engine::Component {
 public:
  // The recommendation in the player's language, a space, and the download link.
  static std::string ShareText();

  void ShareBtnPress();
  static void Register();

 private:
  void Awake() override;
};

}  // namespace plumora
