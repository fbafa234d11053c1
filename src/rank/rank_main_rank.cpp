/*
 * Drives the two lists and the tab between them. Init finds the parts by name and subscribes both
 * toggles, each of which ends in ShowSide; SetData then fills the rows, hands the period to the
 * strip and, if no side is open yet, opens the global one. toggled_ ties the two together: it
 * records that a side has been chosen, so later refreshes leave the choice alone.
 */
#include "rank/rank_main_rank.h"

#include "engine/app/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_node.h"
#include "rank/rank_text.h"
#include "rank/rank_three_rank.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {
namespace {

std::vector<engine::Ref<RankText>> RowsUnder(engine::SceneNode* container) {
  std::vector<engine::Ref<RankText>> rows;
  if (!container) return rows;
  // A child without a RankText is passed over; the others keep their child order, which is the
  // order the board fills them in.
  for (const auto& child : container->Children())
    if (auto* row = child->GetComponent<RankText>()) rows.emplace_back(row);
  return rows;
}

}  // namespace

void Rank_MainRank::Init() {
  engine::SceneNode& root = Node();
  auto node = [&](std::string_view name) { return engine::Ref<engine::SceneNode>(root.FindDescendant(name)); };
  texts_Personal = RowsUnder(root.FindDescendant("tra_personalRows"));
  texts_Server = RowsUnder(root.FindDescendant("tra_serverRows"));
  if (engine::SceneNode* last = root.FindDescendant("txt_LastScore"))
    txt_LastScore = last->GetComponent<engine::Text>();
  if (engine::SceneNode* strip = root.FindDescendant("rank_ThreeRank"))
    rank_ThreeRank = strip->GetComponent<Rank_ThreeRank>();
  bg_Personal = node("bg_Personal");
  bg_Server = node("bg_Server");
  highlight_Personal = node("highlight_Personal");
  highlight_Server = node("highlight_Server");
  if (engine::SceneNode* toggle = root.FindDescendant("toggle_Personal"))
    toggle_Personal = toggle->GetComponent<GRadioButton>();
  if (engine::SceneNode* toggle = root.FindDescendant("toggle_Server"))
    toggle_Server = toggle->GetComponent<GRadioButton>();
  if (toggle_Personal) {
    toggle_Personal->Init();
    toggle_Personal->onSelected.Subscribe(this, [this] { ShowSide(true); });
  }
  if (toggle_Server) {
    toggle_Server->Init();
    toggle_Server->onSelected.Subscribe(this, [this] { ShowSide(false); });
  }
}

void Rank_MainRank::ShowSide(bool personal) {
  toggled_ = true;
  if (bg_Personal) bg_Personal->SetActive(personal);
  if (highlight_Personal) highlight_Personal->SetActive(personal);
  if (bg_Server) bg_Server->SetActive(!personal);
  if (highlight_Server) highlight_Server->SetActive(!personal);
}

void Rank_MainRank::SetData(const std::optional<RankData>& personal, const std::optional<RankData>& server,
                            RankType_Time type) {
  // A missing board is logged but not fatal: its rows stay as they were, while the stored copy
  // below is cleared.
  if (!personal || !server) engine::Log::Warning("有参数为空，请检查网络");
  rankDatas_Personal = personal;
  rankDatas_Server = server;
  if (personal) ShowBoardRows(texts_Personal, *personal);
  if (server) ShowBoardRows(texts_Server, *server);
  if (rank_ThreeRank) rank_ThreeRank->SetData(type, false);
  if (!toggled_) {
    if (toggle_Server) {
      // Goes through the button, whose onSelected is wired to ShowSide(false), so that tab and
      // list agree.
      toggle_Server->Click();
    } else {
      // Without a toggle nothing would fire, so the side is set directly.
      ShowSide(false);
    }
  }
}

void Rank_MainRank::Register() {
  // Nothing is bound from templates, as Init looks the parts up itself.
  engine::ComponentRegistry::Global().Register<Rank_MainRank>("Rank_MainRank",
                                                              [](engine::ComponentBinder<Rank_MainRank>&) {});
}

}  // namespace plumora
