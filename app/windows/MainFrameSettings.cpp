// The main window's modal settings dialogs, its Symbol Library pane and its
// Welcome window.

#include "app/dialogs/WelcomeModel.h"
#include "app/frame/CommandIds.h"
#include "app/shell/SymbolLibraryCustody.h"
#include "app/windows/MainFrame.h"
#include "app/windows/library/SymbolForm.h"
#include "app/windows/settings/SettingsCommands.h"
#include "app/windows/settings/WelcomeWnd.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "ui/WideText.h"

WelcomeWnd* MainFrame::Welcome() const { return welcome_; }

void MainFrame::RunSettingsDialog(int command) {
  SettingsCommandContext context;
  if (projectAccess_) context.project = projectAccess_();
  context.options = &options_;
  context.store = &settings_;
  if (symbolLibrary_ != nullptr) context.library = &symbolLibrary_->Library();
  context.cloneStrategy = [this](const CloneSettings&) {
    if (Project() == nullptr) return;
    const std::int32_t hint = Project()->CloneStrategy();
    if (hint >= 0) OnResultsChanged(hint);
  };
  context.plotSymbol = [this](const MarketData& market) { PlotSymbol(market); };
  context.viewData = [this](const MarketData& market, const platform::DateTime&, const platform::DateTime& end) {
    const bool open = ViewDataOpen();
    if (open && ViewDataShows(market.symbol)) return;
    AddMessage(QStringLiteral("Reading symbol file. Please wait..."));
    // A window opened here reads no further than the dialog's end date; one
    // already open on another symbol takes the market without that limit.
    std::optional<platform::DateTime> stopAfter;
    if (!open && end.GetStatus() == platform::DateTime::Valid) stopAfter = end;
    ViewData(market, stopAfter);
  };
  RunSettingsCommand(command, context, this);
  LoadRibbonSettings();
}

QWidget* MainFrame::MakeSymbolForm(int paneId) {
  if (paneId != cmd::kPaneSymbols || symbolLibrary_ == nullptr) return nullptr;
  SymbolTreeHooks hooks;
  hooks.project = [this] { return projectAccess_ ? projectAccess_() : ProjectAccess{}; };
  hooks.addMessage = [this](const std::wstring& text) { AddMessage(ui::Q(text)); };
  hooks.plotSymbol = [this](const GPPrices& prices) { PlotSymbol(prices); };
  hooks.viewDataOpen = [this] { return ViewDataOpen(); };
  hooks.raiseViewData = [this] { RaiseViewData(); };
  hooks.loadViewData = [this](const GPPrices& prices) { ViewData(prices); };
  symbolForm_ = new SymbolForm(symbolLibrary_->State(), std::move(hooks));
  return symbolForm_;
}

void MainFrame::ToggleWelcome() {
  if (welcome_ != nullptr) {
    CloseWelcome();
    return;
  }
  auto openExample = [this](const std::wstring& path, const std::wstring& fileName) {
    return OpenExample(path, fileName);
  };
  // The check box is stored at once, so that a crash keeps the choice.
  auto flagChanged = [this](int flag) {
    options_.WelcomeDlgFlag = flag;
    settings_.WriteInt(kSettingsSection, WelcomeModel::kFlagValue, flag);
  };
  welcome_ = new WelcomeWnd(options_.WelcomeDlgFlag, openExample, flagChanged, this);
  connect(welcome_, &WelcomeWnd::closeRequested, this, [this](int) { CloseWelcome(); });
  welcome_->show();
}

void MainFrame::CloseWelcome() {
  WelcomeWnd* window = welcome_;
  welcome_ = nullptr;
  // Deleted later: the request may come from one of the window's own buttons.
  if (window != nullptr) window->deleteLater();
}

void MainFrame::ShowWelcomeAtStart() {
  if (options_.WelcomeDlgFlag == 0 && welcome_ == nullptr) ToggleWelcome();
}

bool MainFrame::OpenExample(const std::wstring& path, const std::wstring& fileName) {
  // Ends the project's editors, asks to save it and closes its windows.
  if (!projects_->CanCloseProject()) return false;
  if (projects_->OpenProject(path)) return true;
  platform::FileDialogRequest request;
  request.open = true;
  request.title = WelcomeModel::kExampleDialogTitle;
  request.fileName = fileName;
  request.defaultExtension = L"gpstrat";
  request.filter = WelcomeModel::kExampleFilter;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  return !chosen.empty() && projects_->OpenProject(chosen.front());
}
