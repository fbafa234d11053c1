#pragma once
// Keeps buttons non-interactable for a while after a click: each locked button is released when
// its interval has passed in game time. Locking a button that is already locked starts its wait
// afresh with the new interval.
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/gui/button.h"

namespace plumora {

class SG_BtnControl : public SceneSingleton<SG_BtnControl> {
 public:
  static std::string_view TypeName() { return "SG_BtnControl"; }

  // Nothing for a null button.
  void AddClickInterval(engine::Button* button, float interval);
  bool IsLocked(const engine::Button& button) const;

 private:
  struct Entry {
    engine::Ref<engine::Button> button;
    float elapsed = 0;
    float interval = 0;
  };

  void OnInit() override {}
  void Update() override;

  std::vector<Entry> m_Entries;
};

}  // namespace plumora
