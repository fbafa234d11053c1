#pragma once
// The notice strip (a toast): a short text on a pill near the top of the screen that can hide
// itself after a while. The window is made on the first notice and then stays shown for the rest
// of the run; only its strip comes and goes. It takes no touches, so play goes on under it.
//
//   NoticeHelper::ShowNotcie(LocalizedOrKey("Saved"), IsStartCoroutine::Yes, 3);
#include <string>
#include <string_view>

#include "engine/gui/text.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "ui/ui.h"

namespace plumora {

// Whether a notice hides itself after its time.
enum class IsStartCoroutine { No, Yes };

class Panel_Notice : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Notice"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_Notice/Panel_Notice"; }

  // The strip is never narrower than this, in canvas units.
  static constexpr float kMinWidth = 311;
  // Room left and right of the text, together: the strip's ends are half circles, and a text
  // closer to them runs into their curve. The label's rect in the template is inset by as much, so
  // a text shrunk onto the widest strip keeps the same room.
  static constexpr float kTextPadding = 80;
  // Room left between the widest strip and the screen's edges, together.
  static constexpr float kScreenMargin = 40;

  // Shows `text` in the strip, sized to it. With IsStartCoroutine::Yes a pending hide is dropped
  // and the strip hides `time` seconds of game time from now; without, a pending hide still
  // comes. An empty text changes nothing.
  void __ShowNotice(const std::string& text, IsStartCoroutine isStartCoroutine, float time);

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;

 private:
  engine::Task<> HideNoticeAfter(float time);

  engine::Ref<engine::SceneNode> rect_notice;
  engine::Ref<engine::Text> lb_notice;
  engine::TaskHandle hideTask_;
};

class NoticeHelper {
 public:
  // The notice window once it exists.
  static inline engine::Ref<Panel_Notice> m_window;

  static void ShowNotcie(const std::string& text, IsStartCoroutine isStartCoroutine, float time);
  // The notice for a rewarded video that is not available yet.
  static void ShowAdNotReady();
};

}  // namespace plumora
