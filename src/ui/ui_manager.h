#pragma once
// The game's window manager. On initialisation it finds or builds the interface root ("UI Root":
// a root canvas 1080 x 1920 with its camera), and then every window of the game is shown, hidden
// and destroyed through it, by class:
//
//   UIManager::Instance().ShowWindow<Panel_Notice>(std::make_shared<UIWindowContextData>("", text));
//   UIManager::Instance().HideWindow<Panel_Notice>();
//
// Each layer has a container under the root canvas ("PopupRoot"), made on first use; the layer's
// value is its base drawing order, and a window opened later in a layer draws above every active
// window already there. Only the top window hears the back key.
#include <map>
#include <string_view>
#include <vector>

#include "engine/gui/camera.h"
#include "engine/gui/canvas.h"
#include "ui/base_ui_manager.h"

namespace plumora {

struct WindowRootInfo {
  engine::Ref<engine::SceneNode> root;  // the layer's container, made on first use
  int startDepth = 0;                   // the layer's base drawing order
};

// Where the interface root comes from. (Window templates are always found through each class's
// ResourcePath.)
struct UIResourceDefine {
  // Root canvases whose node carries one of these tags are not taken as the interface root.
  static inline const std::vector<std::string_view> excludeTagsForUIRoot{};
  static constexpr std::string_view kUIRootPath = "UIPrefabs/UI Root";
};

class UIManager : public BaseUIManager<UIManager> {
 public:
  static std::string_view TypeName() { return "UIManager"; }

  engine::SceneNode* uiRootTrans() const { return m_uiRootTrans.Get(); }
  engine::Canvas* Root() const { return m_uiRootCanvas.Get(); }
  engine::Camera* uiCamera() const { return m_uiCamera.Get(); }
  // The main game camera, looked up on first use.
  engine::Camera* GameCamera();

  // A world point seen by the main camera, as the point at the same place of the screen seen by
  // the interface camera.
  static engine::Vector3 ConvertWorldPosToUIPos(engine::Vector3 worldPos);
  // The same through GameCamera; the result lies at the root canvas's depth.
  engine::Vector3 TranslatePoint(engine::Vector3 worldP);
  // Whether the point appears on the left half of the screen.
  bool IsLeft(engine::Vector3 worldP);

 protected:
  engine::SceneNode* GetTargetWindowRoot(UIWindowType type) override;
  int GetTargetWindowBaseDepth(UIWindowType type) override;

 private:
  void OnInit() override;
  void OnSingletonAwake() override;
  void OnSingletonDestroy() override;
  bool FindOrBuildRoot();

  engine::Ref<engine::SceneNode> m_uiRootTrans;
  engine::Ref<engine::Canvas> m_uiRootCanvas;
  engine::Ref<engine::Camera> m_uiCamera;
  engine::Ref<engine::Camera> m_gameCamera;
  std::map<UIWindowType, WindowRootInfo> m_WindowRootDic;
};

}  // namespace plumora
