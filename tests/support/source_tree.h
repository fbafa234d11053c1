#pragma once
// The source tree of this build, for tests that read shipped files or run scripts. Compiled files
// name themselves relative to the build (so the object cache serves any clone), which means
// __FILE__ does not lead back to the sources.
#include <filesystem>

namespace plumora::testing {

std::filesystem::path SourceTree();

}  // namespace plumora::testing
