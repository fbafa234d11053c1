/*
 * Builds the level map once when the window initialises: it copies a page template, numbers and
 * styles the level nodes, and parents a pulsing hand to the current one. That node, remembered
 * while the pages are built, then drives the rest: the opening scroll, the per-frame test that
 * shows an arrow when it is out of view, and the arrows' way back to it. A tap is turned into a
 * level through the node's name, and an unlocked level opens the play window and closes the map.
 */
#include "game/panel_map_check_point.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "engine/gui/text.h"
#include "engine/scene/template.h"
#include "engine/task/scheduler.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/panel_main_game.h"
#include "save/global_data_manager.h"
#include "ui/popups/window_parts.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

constexpr std::string_view kPageTemplate = "tra_map";
constexpr std::string_view kLevelNodes = "pane_levemap/tra_lvl";
constexpr std::string_view kScenes = "tra_scenes";
// Each scenery lasts this many pages, so the player sees the landscape change as they go.
constexpr int kPagesPerScene = 2;
constexpr float kPulseSeconds = 0.5f;

// The level a node is named after; nothing for any other node.
std::optional<int> LevelOf(const std::string& name) {
  // The whole name has to be a number: "28" gives 28, while "tra_map27" or "28a" gives nothing, so
  // pages and buttons are never taken for levels.
  int level = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
  if (error != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
  return level;
}

// A part the node lacks is skipped, so a page layout may leave some of them out.
void SetPart(engine::SceneNode& node, std::string_view part, bool active) {
  if (engine::SceneNode* child = node.Find(part)) child->SetActive(active);
}

}  // namespace

void Panel_MapCheckPoint::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_MapCheckPoint::OnInit() {
  srv_cont = FindWindowPart(*this, "srv_cont");
  srv_map = FindWindowPart<engine::ScrollRect>(*this, "srv_map");
  btn_buttom = FindWindowPart(*this, "btn_buttom");
  btn_top = FindWindowPart(*this, "btn_top");
  img_hand = FindWindowPart(*this, "img_hand");

  // The progress is read before the pages are built, since their styling depends on it, and the
  // hand comes last because BuildPages finds the node it hangs from.
  GlobalDataManager& data = GlobalDataManager::Instance();
  passCP = data.passCP();
  maxCP = data.maxCP;
  BuildPages();
  PlaceHand();
}

// Scrolled once the window is laid out in the screen, which it is not yet while it initialises.
void Panel_MapCheckPoint::OnAfterShow(UIWindowContextData* /*data*/) { ScrollToCurrent(); }

void Panel_MapCheckPoint::BuildPages() {
  // Without the template no node becomes current, so the hand is not placed, the arrows are left
  // alone and the scroll position falls back to 0.
  engine::SceneNode* page = srv_cont ? srv_cont->Find(kPageTemplate) : nullptr;
  if (!page) {
    engine::Log::Error("Panel_MapCheckPoint: the map has no page template '{}'", kPageTemplate);
    return;
  }
  // The template stays in the content as a hidden child; each copy is switched on separately.
  page->SetActive(false);
  // Rounded up so a partly filled last page still counts: 300 levels at 27 a page give 326 / 27 =
  // 12 pages, and a content height of 12 * 7722 - 300 = 92364.
  int pages = (maxCP + _showCPCount - 1) / _showCPCount;
  srv_cont->SetSizeDelta({srv_cont->SizeDelta().x, pages * kPageHeight - kContentTrim});
  // Once every level is done there is no current one; the hand then rests on the last.
  int current = std::min(passCP, maxCP);
  for (int i = 1; i <= pages; ++i) {
    engine::SceneNode& copy = engine::Instantiate(*page, srv_cont.Get());
    copy.SetName(std::string(kPageTemplate) + std::to_string(i * _showCPCount));
    // Pages stack upwards from the first, so higher levels lie further up the map.
    copy.SetAnchoredPosition({0, (i - 1) * kPageHeight});
    copy.SetActive(true);
    if (engine::SceneNode* scenes = copy.Find(kScenes); scenes && scenes->ChildCount() > 0) {
      // Pages 1 and 2 show scenery 0, pages 3 and 4 scenery 1, and the remainder starts over once
      // the sceneries run out.
      int shown = ((i - 1) / kPagesPerScene) % scenes->ChildCount();
      for (int s = 0; s < scenes->ChildCount(); ++s) scenes->Child(s)->SetActive(s == shown);
    }
    engine::SceneNode* nodes = copy.Find(kLevelNodes);
    if (!nodes) continue;
    for (int j = 0; j < nodes->ChildCount(); ++j) {
      engine::SceneNode& node = *nodes->Child(j);
      // The order of the children sets the numbering: the first node of page 2 is 27 + 0 + 1 = 28.
      // With 300 levels the twelfth page uses 3 nodes and hides the other 24.
      int level = (i - 1) * _showCPCount + j + 1;
      if (level > maxCP) {
        node.SetActive(false);
        continue;
      }
      // OnClickCollider reads the level back from this name, so it must stay a plain number.
      node.SetName(std::to_string(level));
      StyleNode(node, level);
      if (level == current) tra_passCP = &node;
    }
  }
}

void Panel_MapCheckPoint::StyleNode(engine::SceneNode& node, int level) {
  // Exactly one of the three states holds. When passCP is beyond the last level, every node counts
  // as done, including the one the hand rests on.
  bool done = level < passCP, locked = level > passCP, current = !done && !locked;
  SetPart(node, "img_finish", done);
  SetPart(node, "img_curCP", current);
  SetPart(node, "img_lock", locked);
  SetPart(node, "txt_lvl", !locked);
  if (engine::SceneNode* label = node.Find("txt_lvl"))
    if (auto* text = label->GetComponent<engine::Text>()) text->SetText(std::to_string(level));
}

void Panel_MapCheckPoint::PlaceHand() {
  if (!img_hand || !tra_passCP) return;
  // As a child of the level's node the hand scrolls along with it.
  img_hand->SetParent(tra_passCP.Get());
  img_hand->SetAnchoredPosition(kHandOffset);
  img_hand->SetActive(true);
  img_hand->SetLocalScale({0.7f, 0.7f, 1});
  // Each round takes one second and ends at the 0.7 scale it began with, so the endless loop has
  // no visible jump.
  engine::Tweens()
      .NewSequence()
      .Append(engine::DOScale(*img_hand, engine::Vector3{0.8f, 0.8f, 1}, kPulseSeconds))
      .Append(engine::DOScale(*img_hand, engine::Vector3{0.7f, 0.7f, 1}, kPulseSeconds))
      .SetLoops(-1)
      .SetTarget(img_hand.Get());
}

float Panel_MapCheckPoint::CurrentLevelPosition() const {
  if (!tra_passCP || !srv_cont || !srv_map) return 0;
  // The node's height above the content's bottom, against the distance the content can move.
  engine::Vector2 corners[4];
  srv_cont->WorldCorners(corners);
  float bottom = srv_cont->InverseTransformPoint(corners[0]).y;
  float nodeY = srv_cont->InverseTransformPoint(tra_passCP->TransformPoint({0, 0})).y - bottom;
  engine::SceneNode& view = srv_map->viewport ? *srv_map->viewport : srv_map->Node();
  float viewHeight = view.RectSize().y;
  float range = srv_cont->RectSize().y - viewHeight;
  // Content no taller than the view cannot scroll, and the division below needs a range above
  // zero.
  if (range <= 0) return 0;
  // Half the view is taken off so the node lands in the middle: a node at 5000 in a view of 2000
  // gives (5000 - 1000) / 90364, about 0.04. Levels near either end clamp to 0 or 1 and sit off
  // centre.
  return std::clamp((nodeY - viewHeight / 2) / range, 0.0f, 1.0f);
}

void Panel_MapCheckPoint::ScrollToCurrent() {
  if (srv_map) srv_map->SetVerticalNormalizedPosition(CurrentLevelPosition());
}

void Panel_MapCheckPoint::OnUpdate() {
  if (!tra_passCP) return;
  // Both the node and the edges are measured in the window's own space, so the test follows the
  // scrolling without asking the scroll view.
  float y = Node().InverseTransformPoint(tra_passCP->TransformPoint({0, 0})).y;
  float half = Node().RectSize().y / 2;
  if (btn_buttom) btn_buttom->SetActive(y < -half);
  if (btn_top) btn_top->SetActive(y > half);
}

void Panel_MapCheckPoint::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  const std::string& name = go.Name();
  if (name == "btn_buttom" || name == "btn_top") {
    ScrollToCurrent();
  } else if (name == "btn_close") {
    UIManager::Instance().DestroyWindow<Panel_MapCheckPoint>();
  } else if (std::optional<int> level = LevelOf(name)) {
    // Finished levels can be replayed; a tap on a locked one does nothing.
    if (*level <= passCP) StartLevel(*level);
  }
}

void Panel_MapCheckPoint::OnAndroidBackDown() { UIManager::Instance().DestroyWindow<Panel_MapCheckPoint>(); }

void Panel_MapCheckPoint::StartLevel(int level) {
  // Set before the play window is shown, because with the flag false that window plays
  // curCheckPoint.
  GlobalDataManager::Instance().curCheckPoint = level;
  UIManager& ui = UIManager::Instance();
  ui.ShowWindow<Panel_MainGame>(std::make_shared<UIWindowContextData>("", false));
  // The menu goes under the game as when a game starts from it, and comes back when it is left.
  ui.HideWindow<Panel_Welcome>(Animate::No);
  ui.DestroyWindow<Panel_MapCheckPoint>();
}

}  // namespace plumora
