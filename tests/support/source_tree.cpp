/*
 * Hands tests the PLUMORA_SOURCE_DIR macro of this build as a path.
 */
#include "support/source_tree.h"

namespace plumora::testing {

std::filesystem::path SourceTree() { return PLUMORA_SOURCE_DIR; }

}  // namespace plumora::testing
