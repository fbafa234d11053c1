#pragma once
// A URL opener for tests: instead of a browser or a mail program, a shell writes the arguments it
// was given to a file, whole at once, so a test can read what the game asked the system to open.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/open_url.h"
#include "support/temp_dir.h"

namespace plumora::testing {

class UrlRecorder {
 public:
  ~UrlRecorder() { engine::SetUrlOpener({}); }

  // Makes the recorder the opener until it is destroyed (the platform's opener comes back then).
  void Install() { engine::SetUrlOpener({"/bin/sh", "-c", kScript, file_.string()}); }

  // Every argument of the last opening, each followed by a NUL, once the recorder has written
  // them (the opener runs in its own process); nothing if it has not after 20 s. Reading clears
  // the record for the next opening.
  std::optional<std::string> Arguments() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(file_)) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(file_);
    return text.str();
  }
  // The URL of the last opening, the same way.
  std::optional<std::string> Opened() {
    std::optional<std::string> arguments = Arguments();
    if (!arguments) return std::nullopt;
    return arguments->substr(0, arguments->find('\0'));
  }
  bool AnythingOpened() const { return std::filesystem::exists(file_); }
  void Forget() { std::filesystem::remove(file_); }
  // Where the record is written, for a test that writes its own opener script.
  const std::filesystem::path& File() const { return file_; }

 private:
  // Run by /bin/sh with the record's path as $0.
  static constexpr const char* kScript = "printf '%s\\0' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0\"";

  TempDir dir_;
  std::filesystem::path file_ = dir_.path / "opened";
};

}  // namespace plumora::testing
