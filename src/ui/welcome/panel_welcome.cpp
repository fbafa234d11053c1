#include "ui/welcome/panel_welcome.h"

namespace plumora {}  // namespace plumora
