#pragma once
// The share action of the game. A phone opens its share sheet; the desktop has none, so the text
// goes to the clipboard and a notice tells the player it is there to paste. The outcome is told as
// on a phone: Success when the text was handed over, Failed when it could not be (no display, a
// refusing desktop), Cancel when the player backed out (a sheet's own button; the clipboard has
// none).
//
//   ShareSheetMgr::Instance().DoShare(text, [](ShareResult result) { ... });
#include <functional>
#include <string>
#include <string_view>

#include "core/scene_singleton.h"

namespace plumora {

enum class ShareResult { Success = 0, Failed = 1, Cancel = 2 };

class ShareSheetMgr : public SceneSingleton<ShareSheetMgr> {
 public:
  static std::string_view TypeName() { return "ShareSheetMgr"; }

  // The share's subject where a sheet shows one.
  std::string appName = "Plumora";

  // Hands `content` over and reports the outcome to `onResult`, when one is given.
  void DoShare(std::string_view content, const std::function<void(ShareResult)>& onResult);

 private:
  void OnInit() override {}
};

}  // namespace plumora
