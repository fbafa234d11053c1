#pragma once
// A skin the player can choose, or buy with gold: the skin's picture, a lock with the price while
// it is not owned, and a new-skin marker until it is first selected. Selecting it (its radio
// button) chooses the skin for its slot; the unlock button asks to buy it.
//
// SkinLoader_ShopButton_Bigger adds the skin's name.
#include <string>

#include "config/tavol_records.h"
#include "core/lite_fsm.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {

enum class SkinLoader_ShopButtonState { Lock = 0, Unlock = 1 };

class SkinLoader_ShopButton : public engine::Component {
 public:
  static constexpr engine::Vector2 defaultSize{220, 220};

  // Shows `skin` in `group`; selects it at once when it is its slot's default and the slot has no
  // choice yet.
  void SetData(const SkinData& skin, GRadioButtonLoader* group, bool isSizeAdaptive);
  // Shows the current ownership and choice again.
  void Refresh();
  // The radio button became selected: marks the skin seen and chooses it.
  void Selected();
  // The purchase with gold, after the player confirms the price.
  void OnClickUnlock();

  const SkinData* Skin() const { return skin_; }
  SkinLoader_ShopButtonState State() const { return fsm.NowState(); }
  GRadioButton* Radio() const { return radio_.Get(); }

  static void Register();

 protected:
  virtual void OnSetData(const SkinData& /*skin*/, GRadioButtonLoader* /*group*/) {}
  virtual void OnSelected(const SkinData& /*skin*/) {}

 private:
  void Awake() override;
  void SetState(SkinLoader_ShopButtonState state) { fsm.ChangeState(state); }
  // The confirmed purchase; the price is read again now.
  void BuyConfirmed(int skinId);

  engine::Ref<engine::Image> img_Show;
  engine::Ref<GRadioButton> radio_;
  engine::Ref<engine::SceneNode> obj_Lock;
  engine::Ref<engine::SceneNode> obj_UnLock;
  engine::Ref<engine::Button> btn_Unlock;
  engine::Ref<engine::Text> txt_Need;
  engine::Ref<engine::SceneNode> redPoint;
  LiteFSM<SkinLoader_ShopButtonState> fsm;
  const SkinData* skin_ = nullptr;
};

class SkinLoader_ShopButton_Bigger : public SkinLoader_ShopButton {
 public:
  static void Register();

 protected:
  void OnSetData(const SkinData& skin, GRadioButtonLoader* group) override;
};

}  // namespace plumora
