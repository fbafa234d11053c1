#include "ui/widgets/widgets.h"

#include "ui/widgets/g_radio_button.h"
#include "ui/widgets/g_screen_drag_input.h"
#include "ui/widgets/g_switch_buton.h"
#include "ui/widgets/gimage_size_adaptive.h"
#include "ui/widgets/page_indicator.h"

namespace plumora {

void RegisterWidgets() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    GRadioButton::Register();
    GSwitchButon::Register();
    G_ScreenDragInput::Register();
    PageIndicator::Register();
    GImage_SizeAdaptive::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace plumora
