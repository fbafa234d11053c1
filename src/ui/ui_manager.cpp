/*
 * Sets up the interface root and answers where windows go and how world points map onto the
 * interface. OnInit finds or builds the root, picks the camera, registers every layer and only
 * then adopts the windows already under the root. The layer lookups and the point conversions
 * depend on what it stored, and fall back to neutral results when something is missing.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "engine/app/log.h"
#include "engine/gui/screen.h"
#include "ui/ui_tools.h"

namespace plumora {

using engine::Log;
using engine::SceneNode;

void UIManager::OnSingletonAwake() { Node().SetDontDestroyOnLoad(); }

void UIManager::OnSingletonDestroy() {
  BaseUIManager::OnSingletonDestroy();
  m_WindowRootDic.clear();
}

// Tries three sources in order: a node named "UI Root", the parent of a suitable root canvas in
// the scene, and the template. It succeeds only if a direct child of the root carries a canvas.
bool UIManager::FindOrBuildRoot() {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return false;
  SceneNode* root = scene->Find("UI Root");
  if (!root) {
    for (auto& top : scene->Roots()) {
      for (engine::Canvas* canvas : top->GetComponentsInChildren<engine::Canvas>()) {
        bool excluded = std::ranges::any_of(UIResourceDefine::excludeTagsForUIRoot,
                                            [&](std::string_view tag) { return canvas->Node().CompareTag(tag); });
        // The canvas needs a parent because that parent becomes the root, and the canvas is then
        // looked up among its children.
        if (canvas->isRootCanvas() && !excluded && canvas->Node().Parent()) {
          root = canvas->Node().Parent();
          break;
        }
      }
      if (root) break;
    }
  }
  if (!root) {
    if (auto prefab = LoadTemplate(std::string(UIResourceDefine::kUIRootPath))) {
      root = &prefab->Instantiate(nullptr, *scene);
      root->SetName("UI Root");
    }
  }
  if (!root) {
    Log::Error("UIManager : Can not find UIRoot!");
    return false;
  }
  m_uiRootTrans = root;
  for (auto& child : root->Children()) {
    if (auto* canvas = child->GetComponent<engine::Canvas>()) {
      m_uiRootCanvas = canvas;
      break;
    }
  }
  if (!m_uiRootCanvas) {
    Log::Error("UIManager : Can not find the root Canvas under '{}'!", root->Path());
    return false;
  }
  return true;
}

void UIManager::OnInit() {
  // A new interface starts with no click pending.
  BaseWindow::touchQuick = false;
  if (!m_uiRootTrans && !FindOrBuildRoot()) {
    // FindOrBuildRoot may have stored a root before failing on its canvas. Without the reset, a
    // later OnInit would take that root as ready.
    m_uiRootTrans.Reset();
    m_uiRootCanvas.Reset();
    return;
  }

  SceneNode& root = *m_uiRootTrans;
  if (SceneNode* cameraNode = root.Find("UICamera")) m_uiCamera = cameraNode->GetComponent<engine::Camera>();
  if (!m_uiCamera) {
    for (auto& child : root.Children()) {
      if (auto* camera = child->GetComponent<engine::Camera>()) {
        m_uiCamera = camera;
        break;
      }
    }
  }

  // Filled before the adoption below, since an unregistered layer has no container and reports
  // depth 1.
  for (UIWindowType type : kAllWindowTypes) m_WindowRootDic[type] = WindowRootInfo{nullptr, static_cast<int>(type)};

  for (BaseWindow* window : root.GetComponentsInChildren<BaseWindow>(engine::IncludeInactive::Yes))
    AdoptExistingWindow(*window);

  root.SetDontDestroyOnLoad();
}

SceneNode* UIManager::GetTargetWindowRoot(UIWindowType type) {
  auto it = m_WindowRootDic.find(type);
  if (it == m_WindowRootDic.end() || !m_uiRootCanvas) return nullptr;
  WindowRootInfo& info = it->second;
  // The container is made again if the earlier one was destroyed, because the reference is then
  // empty.
  if (!info.root) {
    SceneNode& canvasNode = m_uiRootCanvas->Node();
    SceneNode& container = canvasNode.GetScene().CreateNode(std::string(WindowTypeName(type)) + "Root", &canvasNode);
    UITools::AddChildToTarget(&canvasNode, &container, ResetTransform::Yes, LayerFromParent::Yes);
    UITools::FillInCanvas(container);
    info.root = &container;
  }
  return info.root.Get();
}

int UIManager::GetTargetWindowBaseDepth(UIWindowType type) {
  auto it = m_WindowRootDic.find(type);
  return it == m_WindowRootDic.end() ? 1 : it->second.startDepth;
}

engine::Camera* UIManager::GameCamera() {
  // Looked up again once the cached camera is gone, for instance after a scene change.
  if (!m_gameCamera) m_gameCamera = engine::Camera::Main();
  return m_gameCamera.Get();
}

engine::Vector3 UIManager::ConvertWorldPosToUIPos(engine::Vector3 worldPos) {
  // Does not create the manager just to convert a point; without it or either camera the point
  // comes back unchanged.
  UIManager* manager = InstanceNotAutoCreate();
  engine::Camera* main = engine::Camera::Main();
  engine::Camera* ui = manager ? manager->uiCamera() : nullptr;
  if (!main || !ui) return worldPos;
  return ui->ScreenToWorldPoint(main->WorldToScreenPoint(worldPos));
}

engine::Vector3 UIManager::TranslatePoint(engine::Vector3 worldP) {
  engine::Camera* game = GameCamera();
  engine::Camera* ui = uiCamera();
  if (!game || !ui || !m_uiRootCanvas) return worldP;
  engine::Vector3 p = ui->ScreenToWorldPoint(game->WorldToScreenPoint(worldP));
  // Only x and y come from the conversion; the depth is replaced so the point lies in the canvas's
  // plane.
  p.z = m_uiRootCanvas->Node().Position().z;
  return p;
}

bool UIManager::IsLeft(engine::Vector3 worldP) {
  engine::Camera* game = GameCamera();
  if (!game) return false;
  // On a screen 1080 wide the limit is 540, and a point exactly there is not left.
  return game->WorldToScreenPoint(worldP).x < engine::Screen::width() / 2.0f;
}

}  // namespace plumora
