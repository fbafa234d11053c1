#include "engine/platform/device_safe_area.h"

#include <emscripten.h>

namespace engine {
namespace {

// The page asks for the whole screen (viewport-fit=cover), so on a phone the canvas reaches under
// the notch and the home indicator. The browser tells their size only to style sheets, through
// env(safe-area-inset-*): an unseen element padded by them reads them back. `out` gets the canvas's
// left, bottom, right and top insets, in the game's pixels (`width` across the canvas).
EM_JS(void, ReadPageInsets, (float width, float* out), {
  const at = out >> 2;
  for (let i = 0; i < 4; ++i) HEAPF32[at + i] = 0;
  const canvas = Module.canvas;
  if (!canvas || !document.body) return;
  let probe = document.getElementById('safe-area-probe');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'safe-area-probe';
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
                          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  const style = getComputedStyle(probe);
  const inset = (side) => parseFloat(style['padding' + side]) || 0;
  const box = canvas.getBoundingClientRect();
  if (!(box.width > 0)) return;
  const scale = width / box.width;
  HEAPF32[at] = Math.max(0, inset('Left') - box.left) * scale;
  HEAPF32[at + 1] = Math.max(0, box.bottom - (window.innerHeight - inset('Bottom'))) * scale;
  HEAPF32[at + 2] = Math.max(0, box.right - (window.innerWidth - inset('Right'))) * scale;
  HEAPF32[at + 3] = Math.max(0, inset('Top') - box.top) * scale;
});

}  // namespace

Rect DeviceSafeArea(Vector2 screenSize) {
  float insets[4];
  ReadPageInsets(screenSize.x, insets);
  const auto [left, bottom, right, top] = insets;
  return {left, bottom, screenSize.x - left - right, screenSize.y - bottom - top};
}

}  // namespace engine
