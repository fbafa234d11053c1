#pragma once
// Runs the real game executable, as a tester would from a shell, and collects what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace plumora::testing {

struct ProcessRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output; with ProcessOutput::Both, standard error after it
};

enum class ProcessOutput { StandardOutput, Both };

// The executable (PLUMORA_EXE, or else build/src/plumora beside build/tests/plumora_tests) with
// `arguments` (shell words), silent sound and, unless asked, no log.
inline ProcessRun RunPlumora(const std::string& arguments, ProcessOutput output = ProcessOutput::StandardOutput);

namespace detail {

inline std::filesystem::path Executable() {
  if (const char* exe = std::getenv("PLUMORA_EXE")) return exe;
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : self.parent_path().parent_path() / "src" / "plumora";
}

}  // namespace detail

inline ProcessRun RunPlumora(const std::string& arguments, ProcessOutput output) {
  std::filesystem::path exe = detail::Executable();
  ProcessRun run;
  if (exe.empty() || !std::filesystem::exists(exe)) {
    ADD_FAILURE() << "no game executable at '" << exe.string() << "'; set PLUMORA_EXE";
    return run;
  }
  std::string command = "SDL_AUDIODRIVER=dummy \"" + exe.string() + "\" " + arguments +
                        (output == ProcessOutput::Both ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "could not start " << command;
    return run;
  }
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

}  // namespace plumora::testing
