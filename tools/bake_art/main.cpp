// bake_art in.svg out.png [--scale S]: the build runs it for every SVG under assets/.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bake_art/bake.h"

namespace {

// Status 2 stands for a bad command line, while main returns 1 when the baking itself fails.
int Usage() {
  std::fprintf(stderr, "usage: bake_art in.svg out.png [--scale S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string in, out;
  double scale = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--scale") {
      if (i + 1 >= argc) return Usage();
      char* end = nullptr;
      // Advancing `i` here consumes the value, so it is not taken for a path next.
      scale = std::strtod(argv[++i], &end);
      // strtod stops at the first character it cannot use: "abc" leaves `end` at the start and
      // "2x" leaves it on the x, so both are refused.
      if (end == argv[i] || *end != '\0') {
        std::fprintf(stderr, "bake_art: --scale wants a number, not '%s'\n", argv[i]);
        return 2;
      }
    } else if (in.empty()) {
      in = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      return Usage();
    }
  }
  if (in.empty() || out.empty()) return Usage();
  std::string error;
  if (!plumora::bake::BakeSvg(in, out, scale, error)) {
    std::fprintf(stderr, "bake_art: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
