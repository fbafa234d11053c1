#pragma once
// Tells the player what went wrong with the game's own files: a shipped file that cannot be loaded,
// a window that cannot open, progress that cannot be saved. Every failure is logged as an error at
// once (a notice is logged by whoever found the problem). Once the main menu is up, problems are
// shown in the message box at the next frame; problems found before wait for the menu, and a
// start-up that cannot reach it shows them on the cover instead.
//
// Failures (broken shipped files, windows that cannot open, a start-up that stopped) are kept for
// the whole run, so a headless run can end with a failing status that names them. Notices (the
// game plays on, but the player must know) are shown and not kept.
//
// A report that says no more than another one waiting to be shown is shown once: a window's
// template that cannot be read is reported by the loader and again, with the window's name, by the
// window manager.
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"

namespace plumora {

class ProblemNotice : public SceneSingleton<ProblemNotice> {
 public:
  static std::string_view TypeName() { return "ProblemNotice"; }

  // Something shipped with the game is broken, or a window cannot open: logged, kept and shown.
  void ReportFailure(std::string reason);
  // The game plays on, but the player must know (progress that cannot be saved): shown only.
  void ReportNotice(std::string text);
  // From now on problems go to the message box; the ones waiting are shown at the next frame.
  void MenuIsUp();

  // Every failure of the run, in the order found, each once.
  const std::vector<std::string>& Failures() const { return failures_; }
  // What waits to be shown, one paragraph per problem.
  std::string WaitingText() const;

 private:
  struct Report {
    std::string text;
    bool failure = false;
  };

  void OnInit() override;
  void Update() override;
  void KeepFailure(std::string reason);
  void Wait(Report report);
  void Show();
  static void Merge(std::vector<Report>& into, Report report);
  static std::string TextOf(const std::vector<Report>& reports);

  static constexpr int kFailuresShown = 3;

  std::vector<std::string> failures_;
  std::vector<Report> waiting_;
  bool menuUp_ = false;
  // Set when the message box itself cannot open: trying again every frame would only fail again.
  bool boxBroken_ = false;
  // What the message box shows of ours while it stays open, so a later problem joins it.
  std::vector<Report> shown_;
};

}  // namespace plumora
