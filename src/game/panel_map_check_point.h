#pragma once
// The level map: a tall scrolling landscape of pages, each holding 27 levels along a winding
// path, its scenery changing every two pages. Levels below the highest unlocked one are done,
// that one is current (with a pulsing hand pointing at it), and those above are locked. The map
// opens scrolled to the current level; when the player scrolls it out of view, an arrow at the
// top or the bottom brings it back. Tapping an unlocked level starts it in the play window.
//
//   UIManager::Instance().ShowWindow<Panel_MapCheckPoint>();
#include <string_view>

#include "engine/gui/scroll_rect.h"
#include "ui/ui.h"

namespace plumora {

class Panel_MapCheckPoint : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_MapCheckPoint"; }
  static std::string_view ResourcePath() { return "UIPrefabs/CheckPoint/Panel_MapCheckPoint"; }

  // Levels per page, and the height of a page in canvas units.
  static constexpr int _showCPCount = 27;
  static constexpr float kPageHeight = 7722;
  // The top of the last page is cut off by this much.
  static constexpr float kContentTrim = 300;
  // Where the hand sits beside the current level's node.
  static constexpr engine::Vector2 kHandOffset{150, -70};

  // The node of the current level (or of the last level once every one is done); null before
  // the map is built.
  engine::SceneNode* CurrentNode() const { return tra_passCP.Get(); }
  // The normalized vertical scroll position that puts the current level in the middle of the view.
  float CurrentLevelPosition() const;
  engine::ScrollRect* Map() const { return srv_map.Get(); }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnAfterShow(UIWindowContextData* data) override;
  void OnUpdate() override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  // Back closes the map as its close button does.
  void OnAndroidBackDown() override;

 private:
  void BuildPages();
  void StyleNode(engine::SceneNode& node, int level);
  void PlaceHand();
  void ScrollToCurrent();
  void StartLevel(int level);

  engine::Ref<engine::SceneNode> srv_cont;
  engine::Ref<engine::ScrollRect> srv_map;
  engine::Ref<engine::SceneNode> btn_buttom, btn_top;
  engine::Ref<engine::SceneNode> img_hand;
  engine::Ref<engine::SceneNode> tra_passCP;
  int passCP = 1;
  int maxCP = 300;
};

}  // namespace plumora
