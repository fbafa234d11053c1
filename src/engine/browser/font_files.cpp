#include "engine/render/text/font_files.h"

#include <emscripten.h>

#include <map>
#include <utility>

#include "engine/render/text/packaged_fonts.h"

namespace engine {
namespace {

// The page's fetch brings the file (through the service worker and the browser's cache, so a
// second visit or an offline one finds it there), and writes it into the page's memory file
// system under a temporary name first, so the font library never opens half a file. The answer
// comes back through plumora_font_fetched below: an HTTP status, 0 for no reply at all, -1 when
// the file could not be written.
EM_JS(void, FetchIntoFile, (const char* url, const char* path, int request), {
  const from = UTF8ToString(url);
  const to = UTF8ToString(path);
  const answer = (status) => _plumora_font_fetched(request, status);
  let reply;
  try {
    reply = fetch(from);
  } catch (e) {
    answer(0);
    return;
  }
  reply.then(
    (response) => {
      if (!response.ok) return answer(response.status);
      return response.arrayBuffer().then(
        (bytes) => {
          try {
            FS.writeFile(to + '.part', new Uint8Array(bytes));
            FS.rename(to + '.part', to);
          } catch (e) {
            return answer(-1);
          }
          answer(200);
        },
        () => answer(0));
    },
    () => answer(0));
});

using Done = std::function<void(std::optional<std::string>)>;

std::map<int, Done>& Waiting() {
  static std::map<int, Done> waiting;
  return waiting;
}

void FetchBesideThePage(const std::string& file, const std::filesystem::path& path, Done done) {
  static int next = 0;
  const int request = ++next;
  Waiting().emplace(request, std::move(done));
  FetchIntoFile(file.c_str(), path.string().c_str(), request);
}

}  // namespace

// The page's working folder is its root, where the packaged data puts fonts/ and where the page's
// own files are; the engine's tests under node run in the staged folder scripts/web packages from.
FontSource& PlatformFonts() {
  static PackagedFonts fonts("", FetchBesideThePage);
  return fonts;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void plumora_font_fetched(int request, int status) {
  auto found = engine::Waiting().find(request);
  if (found == engine::Waiting().end()) return;
  engine::Done done = std::move(found->second);
  engine::Waiting().erase(found);
  if (status == 200) return done(std::nullopt);
  done(status == 0    ? "no reply: offline, refused or blocked"
       : status < 0   ? "it could not be stored in the page"
                      : "the server answered " + std::to_string(status));
}
