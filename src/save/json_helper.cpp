/*
 * Moves whole save texts to and from disk byte for byte, answering failure with false or an empty
 * text.
 */
#include "save/json_helper.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/app/log.h"

namespace plumora {

bool JsonHelper::WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Small texts may still sit in the stream's buffer; flushing now lets a failed disk write show
  // in the test below.
  if (out) out.flush();
  if (!out) {
    engine::Log::Error("JsonHelper.ToJsonFile {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  return true;
}

std::string JsonHelper::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace plumora
