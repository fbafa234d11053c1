#pragma once
// The one gameplay setting kept as a record: how the cloud follows the finger.
#include <string_view>

#include "core/scene_singleton.h"
#include "engine/json/json_record.h"
#include "save/saved_record.h"

namespace plumora {

struct SettingInfo {
  // True: the cloud glides towards the finger's x. False: it moves by the finger's movement.
  bool isClouldFollowHand = false;

  static constexpr auto JsonFields() {
    return std::tuple(engine::JsonMember("isClouldFollowHand", &SettingInfo::isClouldFollowHand));
  }
};

class PlayerSave_SettingManager : public SceneSingleton<PlayerSave_SettingManager> {
 public:
  static std::string_view TypeName() { return "PlayerSave_SettingManager"; }

  SettingInfo& data() { return record_.Get(); }
  void Save() { record_.Save(); }

  bool isClouldFollowHand() { return data().isClouldFollowHand; }
  void isClouldFollowHand(bool value) {
    data().isClouldFollowHand = value;
    Save();
  }

 private:
  void OnInit() override {}

  SavedRecord<SettingInfo> record_{"settingInfo"};
};

}  // namespace plumora
