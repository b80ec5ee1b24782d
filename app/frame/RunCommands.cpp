/*
 * Carries out the frame's run commands on the current project. A start command refuses when there
 * is no project or a run is active, passes the checks it needs, clears what the last run left
 * behind, and then hands over to the RunController that SetProject created. The flags in runs_
 * hold off further starts until RunFinished lowers them. Network options are switched only around
 * the start, with the user's values kept in two members meanwhile.
 */
#include "app/frame/RunCommands.h"

#include <algorithm>

#include "app/frame/CommandState.h"
#include "app/frame/RunChecks.h"
#include "core/GPArrayErrors.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"

namespace {
// Run modes: train networks from scratch, go on training them, use their weights, strategies only.
constexpr std::int32_t kRunModeTrain = 0;
constexpr std::int32_t kRunModeInference = 2;
constexpr std::int32_t kRunModeStrategies = 3;

// Weights alone are enough, so a member counts as having a network even when its IsDNN flag is 0.
bool HasNetwork(const GPGenome& member) { return member.IsDNN != 0 || member.NeuralNet.weights.count > 0; }
}  // namespace

std::wstring ElapsedStatusText(bool paused, const platform::DateTimeSpan& runningTime) {
  if (paused) return L"Build process paused. Click Pause button again to resume.";
  return L"Total elapsed time: " + runningTime.Format(L"%H:%M:%S");
}

// `runs` and `ops` are kept by reference and must outlive this object. There is no controller
// until SetProject supplies a project, and the start commands return false until then.
RunCommands::RunCommands(FrameRunState& runs, GenomeOperations& ops, RunNoticeSink* sink, RunHooks hooks)
    : runs_(runs), ops_(ops), sink_(sink), hooks_(std::move(hooks)) {}

// A paused run is resumed before it is cancelled, as in Cancel. Resetting the controller here
// destroys it while the hooks and the other members still exist.
RunCommands::~RunCommands() {
  if (controller_ && controller_->Running()) {
    if (controller_->Paused()) controller_->Pause(false, hooks_.clock);
    controller_->Cancel();
  }
  controller_.reset();
}

// Selecting the same project again keeps its controller. Otherwise the old controller goes before
// project_ changes, as it was built on the old project.
void RunCommands::SetProject(CVarkelDoc* project) {
  if (project == project_) return;
  controller_.reset();
  project_ = project;
  topResultsEvaluated_ = false;
  if (project_ != nullptr) controller_ = std::make_unique<RunController>(*project_, ops_, sink_);
}

void RunCommands::Message(const std::wstring& text) {
  if (hooks_.addMessage) hooks_.addMessage(text);
}

void RunCommands::BeginRun() {
  // Cancel leaves this flag at 1, so it has to be lowered before the next run begins.
  GlobalStopFlag = 0;
  ResetArrayErrorCounts();
  // The flags go up before anything else can run on this thread, so that no
  // second run command can start meanwhile.
  runs_.paused = 0;
}

// Nothing in the project or the run flags changes until both confirmations have passed, so a
// cancelled build leaves the settings alone.
bool RunCommands::Build(std::int32_t autoSave) {
  if (project_ == nullptr || runs_.AnyRun()) return false;
  GPSettings& settings = project_->settings;
  const bool networks = settings.DNNMode != 0;
  if (!ConfirmBuild(settings, project_->buildMarkets)) return false;
  BeginRun();
  // Clearing comes before ConfirmCustomIndicators because that check posts an output message of
  // its own.
  if (hooks_.clearMessages) hooks_.clearMessages();
  if (!networks && !ConfirmCustomIndicators(settings, project_->buildMarkets)) return false;
  project_->buildResults.dnnBuild = project_->topResults.dnnBuild = networks ? 1 : 0;
  bool switched = networks;
  if (networks) {
    settings.RunMode = kRunModeTrain;
    // A network build brings the build results into view and selects their first entry; if they
    // are already shown, the selection stays.
    if (project_->showBuildResults == 0) {
      project_->showBuildResults = 1;
      project_->selectedBuild = 0;
    }
  } else if (settings.IncludeDNN != 0) {
    // Strategies that carry the selected network use its weights as they are.
    settings.RunMode = kRunModeInference;
    // IncludeDNN is known to be on here. Saving it as 1 lets RestoreNetworkOptions write the right
    // value back, although SwitchToNetworks was not called.
    savedIncludeDNN_ = 1;
    savedNNIndicator_ = settings.UseNNIndicator;
    settings.UseNNIndicator = 0;
    switched = true;
  } else {
    settings.RunMode = kRunModeStrategies;
  }
  runs_.buildRunning = 1;
  controller_->StartBuild(autoSave, hooks_.clock);
  if (switched) RestoreNetworkOptions();
  return true;
}

// The guard is repeated ahead of Build because SwitchToNetworks uses the project and overwrites
// the saved options. A started build has already restored them; a refused one has not, so that is
// done here.
bool RunCommands::NetworkBuild(std::int32_t autoSave) {
  if (project_ == nullptr || runs_.AnyRun()) return false;
  SwitchToNetworks();
  if (Build(autoSave)) return true;
  RestoreNetworkOptions();
  return false;
}

// The mode is set first because Evaluate picks its checks by it. It is put back only on refusal;
// after a start it stays until RunFinished returns it to strategies.
bool RunCommands::NetworkRun(std::int32_t runMode) {
  if (project_ == nullptr || runs_.AnyRun()) return false;
  const std::int32_t previous = project_->settings.RunMode;
  project_->settings.RunMode = runMode;
  if (Evaluate(false)) return true;
  project_->settings.RunMode = previous;
  return false;
}

// There is one set of saved values, so each call needs its RestoreNetworkOptions before the next;
// a second call in between would save the switched values as the user's.
void RunCommands::SwitchToNetworks() {
  GPSettings& settings = project_->settings;
  savedNNIndicator_ = settings.UseNNIndicator;
  savedIncludeDNN_ = settings.IncludeDNN;
  settings.DNNMode = 1;
  settings.UseNNIndicator = 0;
  settings.IncludeDNN = 1;
}

// DNNMode is not saved: it goes to 0 whatever it was before.
void RunCommands::RestoreNetworkOptions() {
  GPSettings& settings = project_->settings;
  settings.UseNNIndicator = savedNNIndicator_;
  settings.IncludeDNN = savedIncludeDNN_;
  settings.DNNMode = 0;
}

bool RunCommands::Evaluate(bool all) {
  if (project_ == nullptr || runs_.AnyRun()) return false;
  const bool fromBuild = project_->showBuildResults != 0;
  GPPopulation& population = fromBuild ? project_->buildResults : project_->topResults;
  const std::int32_t selected = fromBuild ? project_->selectedBuild : project_->selectedTop;
  // Clamps a stale selection: 7 in a list of five gives 4, and -1 gives 0. An empty list also
  // gives 0, which is why the index is checked again before a member is read.
  const std::int32_t index = std::max(0, std::min(selected, population.members.count - 1));
  bool network = false;
  if (all) {
    for (const GPGenome& member : population.members) network = network || HasNetwork(member);
  } else if (index < population.members.count) {
    network = HasNetwork(population.members[index]);
  }
  GPSettings& settings = project_->settings;
  // The build markets stand in for an empty evaluation list, but only in the strategy check; the
  // network check receives both lists as they are.
  const GPMarkets& markets =
      project_->evalMarkets.markets.count > 0 ? project_->evalMarkets : project_->buildMarkets;
  if (settings.RunMode == kRunModeStrategies) {
    if (!ConfirmEvaluation(settings, markets, network)) return false;
  } else if (!ConfirmNetworkEvaluation(settings.RunMode, settings, project_->buildMarkets, project_->evalMarkets,
                                       network)) {
    return false;
  }
  BeginRun();
  if (all && hooks_.clearMessages) hooks_.clearMessages();
  if (!fromBuild) topResultsEvaluated_ = true;
  // For all members only their own networks count. For a single one, a population from a network
  // build or the IncludeDNN option is enough.
  const bool switched = all ? network : population.dnnBuild != 0 || network || settings.IncludeDNN != 0;
  if (switched) SwitchToNetworks();
  runs_.evaluationRunning = 1;
  // With no members, "all" is passed as false even if it was asked for.
  controller_->StartEvaluation(fromBuild, index, all && population.members.count > 0, hooks_.clock);
  if (switched) RestoreNetworkOptions();
  return true;
}

bool RunCommands::Significance() {
  if (project_ == nullptr || runs_.AnyRun()) return false;
  Message(L"Starting statistical significance test...");
  BeginRun();
  // A price file that cannot be read ends the command here: no run, and every
  // start command is available again.
  if (!controller_->StartSignificance(hooks_.clock)) return false;
  // Raised only after a successful start, so a failed one has nothing to undo. Both flags are set,
  // so the test also counts as an evaluation.
  runs_.evaluationRunning = 1;
  runs_.significanceRunning = 1;
  return true;
}

// Only builds can be paused; during an evaluation or significance test this does nothing.
void RunCommands::PauseResume() {
  if (runs_.buildRunning == 0 || !controller_) return;
  if (runs_.paused == 0) {
    controller_->Pause(true, hooks_.clock);
    runs_.paused = 1;
    Message(L"Pausing build process... Please wait.");
  } else {
    controller_->Pause(false, hooks_.clock);
    runs_.paused = 0;
    Message(L"Resuming build process...");
  }
}

void RunCommands::Cancel(bool evaluationOnly) {
  const bool build = runs_.buildRunning != 0;
  const bool evaluation = runs_.evaluationRunning != 0 || runs_.significanceRunning != 0;
  // With `evaluationOnly`, a build on its own is left running; otherwise any active run is enough.
  if (evaluationOnly ? !evaluation : !(build || evaluation)) return;
  if (controller_) {
    // A paused build sees the cancel only once its gate is open again.
    if (build && runs_.paused != 0) {
      controller_->Pause(false, hooks_.clock);
      runs_.paused = 0;
    }
    controller_->Cancel();
  }
  // The run flags stay up after this, so a new run is refused until RunFinished has been called.
  GlobalStopFlag = 1;
  Message(L"Cancelling... Please wait.");
}

void RunCommands::RunFinished() {
  // The wait comes before the flags are lowered, so that no start command is accepted while the
  // old run is still ending.
  if (controller_) controller_->Wait();
  runs_.paused = 0;
  runs_.buildRunning = 0;
  runs_.evaluationRunning = 0;
  runs_.significanceRunning = 0;
  if (project_ != nullptr) project_->settings.RunMode = kRunModeStrategies;
  ResetArrayErrorCounts();
}

// Empty when no run is active. A paused run shows the resume hint in place of the time.
std::wstring RunCommands::StatusText() {
  if (!controller_ || !runs_.AnyRun()) return {};
  return ElapsedStatusText(runs_.paused != 0, controller_->RunningTime(hooks_.clock));
}
