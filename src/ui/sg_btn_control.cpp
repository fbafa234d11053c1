/*
 * Holds the list of locked buttons: AddClickInterval disables and lists a button, and Update
 * counts its time and enables it again.
 */
#include "ui/sg_btn_control.h"

#include <algorithm>

#include "engine/core/time.h"

namespace plumora {

void SG_BtnControl::AddClickInterval(engine::Button* button, float interval) {
  if (!button) return;
  button->interactable = false;
  for (Entry& e : m_Entries)
    if (e.button.Get() == button) {
      e.interval = interval;
      e.elapsed = 0;
      return;
    }
  m_Entries.push_back({button, 0, interval});
}

bool SG_BtnControl::IsLocked(const engine::Button& button) const {
  return std::ranges::any_of(m_Entries, [&](const Entry& e) { return e.button.Get() == &button; });
}

void SG_BtnControl::Update() {
  float dt = engine::Time::deltaTime();
  std::erase_if(m_Entries, [dt](Entry& e) {
    // A button destroyed while locked just drops out.
    if (!e.button) return true;
    e.elapsed += dt;
    // With an interval of 0.2 and frames of 0.15, the second frame reaches 0.3 and releases.
    if (e.elapsed < e.interval) return false;
    e.button->interactable = true;
    return true;
  });
}

}  // namespace plumora
