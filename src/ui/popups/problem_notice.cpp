#include "ui/popups/problem_notice.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/ui_manager.h"

namespace plumora {
namespace {

bool SaysNoMoreThan(const std::string& report, const std::string& other) {
  return other.find(report) != std::string::npos;
}

}  // namespace

void ProblemNotice::OnInit() {
  Node().SetDontDestroyOnLoad();
  Node().SetHiddenInHierarchy(true);
  // Through the instance of the moment: a listener left behind by an ended run reaches nothing.
  // The loader has logged the failure already.
  engine::Resources::SetFailureListener([](const std::string& reason) {
    if (ProblemNotice* notice = InstanceNotAutoCreate()) notice->KeepFailure(reason);
  });
}

void ProblemNotice::ReportFailure(std::string reason) {
  engine::Log::Error(reason);
  KeepFailure(std::move(reason));
}

void ProblemNotice::KeepFailure(std::string reason) {
  if (std::none_of(failures_.begin(), failures_.end(), [&](const std::string& f) { return f == reason; }))
    failures_.push_back(reason);
  Wait({std::move(reason), true});
}

void ProblemNotice::ReportNotice(std::string text) { Wait({std::move(text), false}); }

void ProblemNotice::Wait(Report report) { Merge(waiting_, std::move(report)); }

void ProblemNotice::Merge(std::vector<Report>& into, Report report) {
  for (const Report& other : into)
    if (SaysNoMoreThan(report.text, other.text)) return;
  std::erase_if(into, [&](const Report& other) { return SaysNoMoreThan(other.text, report.text); });
  into.push_back(std::move(report));
}

void ProblemNotice::MenuIsUp() { menuUp_ = true; }

std::string ProblemNotice::WaitingText() const { return TextOf(waiting_); }

std::string ProblemNotice::TextOf(const std::vector<Report>& reports) {
  std::string text;
  auto paragraph = [&](const std::string& part) {
    if (!text.empty()) text += "\n\n";
    text += part;
  };
  for (const Report& report : reports)
    if (!report.failure) paragraph(report.text);
  // The box has room for a few; the rest are in the log and the failing status.
  std::string failures;
  int count = 0;
  for (const Report& report : reports)
    if (report.failure && ++count <= kFailuresShown) failures += "\n" + report.text;
  if (count > kFailuresShown) failures += "\n" + fmt::format(fmt::runtime(LocalizedOrKey("and {0} more")), count - kFailuresShown);
  if (count > 0) paragraph(LocalizedOrKey("A part of the game could not be loaded:") + failures);
  return text;
}

void ProblemNotice::Update() {
  if (menuUp_ && !boxBroken_ && !waiting_.empty()) Show();
}

void ProblemNotice::Show() {
  UIManager& windows = UIManager::Instance();
  // A problem found while the box still shows earlier ones joins them instead of replacing them.
  if (!windows.IsWindowShown<Panel_Messagebox>()) shown_.clear();
  for (Report& report : waiting_) Merge(shown_, std::move(report));
  waiting_.clear();
  Panel_Messagebox* box = windows.ShowWindow<Panel_Messagebox>();
  if (!box) {
    boxBroken_ = true;
    return;
  }
  box->SetData_MSG(TextOf(shown_), nullptr);
}

}  // namespace plumora
