/*
 * Shares a text by copying it to the clipboard, then shows a notice and reports the result. A
 * failed copy is logged as well.
 */
#include "services/share/share_sheet_mgr.h"

#include "engine/app/log.h"
#include "engine/platform/clipboard.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"

namespace plumora {
namespace {

constexpr float kNoticeSeconds = 3;

}  // namespace

void ShareSheetMgr::DoShare(std::string_view content, const std::function<void(ShareResult)>& onResult) {
  std::string error;
  // Only a failed copy changes this; the clipboard path never reports Cancel.
  ShareResult result = ShareResult::Success;
  if (engine::SetClipboardText(content, error)) {
    NoticeHelper::ShowNotcie(LocalizedOrKey("Copied to the clipboard"), IsStartCoroutine::Yes, kNoticeSeconds);
  } else {
    engine::Log::Error("share failed: {}", error);
    NoticeHelper::ShowNotcie(LocalizedOrKey("Could not copy to the clipboard"), IsStartCoroutine::Yes, kNoticeSeconds);
    result = ShareResult::Failed;
  }
  // Runs after the notice on both paths. ShareScript passes nullptr, and calling an empty function
  // would throw.
  if (onResult) onResult(result);
}

}  // namespace plumora
