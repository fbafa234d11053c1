#include "engine/platform/url_launcher.h"

#include <emscripten.h>

#include "engine/app/log.h"

namespace engine {
namespace {

// noopener: the store or leaderboard page gets no handle back to the game's page.
EM_JS(void, OpenInNewTab, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

}  // namespace

bool LaunchUrl(std::string url) {
  // A tab opened with noopener gives no handle back, so there is no failure to report.
  OpenInNewTab(url.c_str());
  Log::Info("Opened {} in a new tab", url);
  return true;
}

}  // namespace engine
