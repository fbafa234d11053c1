#pragma once
// What the rank tests share: running a rank task to its end inside a booted game, and reading an
// authentication block back with the openssl command and the service's development key.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/crypto/base64.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "support/harness.h"
#include "support/run_command.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace plumora::testing {

template <class T>
struct TaskOutcome {
  std::optional<T> value;
  std::exception_ptr error;
};

template <class T>
engine::Task<> CollectOutcome(engine::Task<T> task, TaskOutcome<T>* outcome, bool* finished) {
  try {
    outcome->value.emplace(co_await std::move(task));
  } catch (...) {
    outcome->error = std::current_exception();
  }
  *finished = true;
}

// Runs the task on the game's scheduler until it ends (at most a minute of game time).
template <class T>
TaskOutcome<T> RunToEnd(GameHarness& game, engine::Task<T> task) {
  TaskOutcome<T> outcome;
  bool finished = false;
  engine::TaskScheduler::Current().Start(CollectOutcome(std::move(task), &outcome, &finished));
  EXPECT_TRUE(game.RunUntil([&] { return finished; }, 60)) << "the rank task did not end";
  return outcome;
}

inline std::filesystem::path DevelopmentPrivateKey() {
  return plumora::testing::SourceTree() / "server" / "dev" / "private_key.pem";
}

// The plain text of a Base64 authentication block, decrypted by the openssl command.
inline std::optional<std::string> DecryptWithOpenssl(const std::string& base64) {
  std::optional<std::string> cipher = engine::Base64Decode(base64);
  if (!cipher) return std::nullopt;
  TempDir dir;
  std::filesystem::path file = dir.path / "block.bin";
  std::ofstream(file, std::ios::binary) << *cipher;
  auto result = RunCommand({"openssl", "pkeyutl", "-decrypt", "-inkey", DevelopmentPrivateKey().string(), "-pkeyopt",
                            "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1", "-in", file.string()});
  if (!result || result->exitCode != 0) return std::nullopt;
  return result->out;
}

}  // namespace plumora::testing
