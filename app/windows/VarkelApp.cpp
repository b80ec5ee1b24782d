#include "app/windows/VarkelApp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "app/frame/CommandIds.h"
#include "app/frame/ThemeColours.h"
#include "app/shell/AppOptions.h"
#include "app/shell/DialogFont.h"
#include "app/shell/ProgramInfo.h"
#include "app/shell/SymbolLibraryCustody.h"
#include "app/windows/MainFrame.h"
#include "app/windows/library/SymbolForm.h"
#include "ui/ThemePalette.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/DataFolders.h"
#include "files/CVarkelDoc.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/QtPrompts.h"

namespace {

// Projects of this file version and older were written before the symbol library
// was kept with every symbol a project uses.
constexpr std::int32_t kLastVersionWithoutLibrarySymbols = 17210;

}  // namespace

VarkelApp::VarkelApp() : settings_(MakeProgramSettings()) {}

VarkelApp::~VarkelApp() {
  if (frame_) ExitInstance();
}

void VarkelApp::OpenSymbolLibrary() {
  symbolLibrary_ = std::make_unique<SymbolLibraryCustody>(platform::AppDataFolder());
  int next = settings_.GetInt(kSettingsSection, kNumBackupValue, 1);
  const int before = next;
  if (!symbolLibrary_->Open(next) && !symbolLibrary_->Library().LoadMessage.empty())
    PostOutputMessage(symbolLibrary_->Library().LoadMessage, 1);
  if (next != before) settings_.WriteInt(kSettingsSection, kNumBackupValue, next);
}

void VarkelApp::OpenStartProject(const QStringList& arguments) {
  ProjectCommands& projects = frame_->Projects();
  std::wstring path;
  if (arguments.size() == 1) {
    path = arguments.front().toStdWString();
  } else if (arguments.isEmpty()) {
    path = settings_.GetString(kSettingsSection, kLastOpenDocValue, L"");
  } else {
    return;  // a command line of another form opens nothing
  }
  // Whatever its extension, the file is opened as a project.
  if (!path.empty() && projects.OpenProject(path)) return;
  if (projects.CanCloseProject()) projects.OpenProject(L"");
}

void VarkelApp::OfferMissingSymbols() {
  CVarkelDoc* project = frame_->Project();
  if (project == nullptr || symbolLibrary_ == nullptr || project->fileVersion > kLastVersionWithoutLibrarySymbols) return;
  if (project->AddMissingSymbolsToLibrary(symbolLibrary_->Library(), symbolLibrary_->Lock()) == 0) return;
  symbolLibrary_->MarkModified();
  if (SymbolForm* form = frame_->SymbolLibraryForm()) form->FillTree();
}

bool VarkelApp::InitInstance(const QStringList& arguments) {
  // The Messages queue opens, and no stop left from anything earlier applies.
  OutputMessageLock.Set();
  MemoryExceededFlag = 0;
  GlobalStopFlag = 0;
  welcomeDlgFlag_ = 0;

  QApplication::setApplicationName(QString::fromWCharArray(kApplicationName));
  QApplication::setOrganizationName(QString::fromWCharArray(kCompanyName));

  OpenSymbolLibrary();

  frame_ = std::make_unique<MainFrame>(settings_);
  frame_->SetSymbolLibrary(symbolLibrary_.get());
  welcomeDlgFlag_ = frame_->Options().WelcomeDlgFlag;
  frame_->SetThemeHandler([this](int command) { SelectTheme(command); });
  if (!frame_->Create()) {
    frame_.reset();
    return false;
  }
  // The program installed its prompts before the window existed: the window owns them now.
  ui::SetQtPromptsOwner(frame_.get());
  platform::SetMainWindowTextHandler([frame = frame_.get()](std::wstring_view text) {
    const QString line = QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
    QMetaObject::invokeMethod(frame, [frame, line] { frame->AddMessage(line); }, Qt::AutoConnection);
  });
  // A data folder added on the way (a symbol added to the library) is kept at once.
  SetSaveDataFoldersHandler([this] {
    const std::vector<std::wstring> folders(DataFolderList.begin(), DataFolderList.end());
    settings_.WriteBinary(kSettingsSection, L"FolderPaths", ArchiveStringList(folders));
  });
  ApplyTheme(settings_.GetInt(kSettingsSection, kRecentVisualThemeValue, kDefaultThemeCommand));
  frame_->RestoreSavedLayout();
  OpenStartProject(arguments);

  if (settings_.GetBinary(kSettingsSection, kWindowPlacementValue).empty()) PlaceWindowByDefault();
  frame_->show();

  // The saved state of the Strategy Varkel windows: inverted here, inverted back
  // by the command, which shows or hides the panes to match.
  AppOptions& options = frame_->Options();
  options.StratVarkel = options.StratVarkel != 0 ? 0 : 1;
  frame_->RunCommand(cmd::kStrategyVarkel);
  frame_->ShowWelcomeAtStart();
  OfferMissingSymbols();

  // Every dialog from now on is built with the system's interface font.
  UIFontFace = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdWString();
  ProgramDialogFonts().SetFont(UIFontFace, UIFontSize);
  // Qt's own dialogs (message boxes, file dialogs) take the application's font.
  QApplication::setFont(QFont(QString::fromStdWString(ProgramDialogFonts().Face()), ProgramDialogFonts().PointSize()));
  return true;
}

int VarkelApp::ExitInstance() {
  platform::SetMainWindowTextHandler(nullptr);
  SetSaveDataFoldersHandler(nullptr);
  ui::RemoveQtPrompts();
  frame_.reset();
  return 0;
}

void VarkelApp::SelectTheme(int command) {
  ApplyTheme(command);
  settings_.WriteInt(kSettingsSection, kRecentVisualThemeValue, command);
}

void VarkelApp::ApplyTheme(int command) {
  const VisualTheme* theme = ThemeByCommand(command);
  if (theme == nullptr) theme = ThemeByCommand(kDefaultThemeCommand);
  QApplication::setPalette(MakeQtPalette(theme->look));
  CurrentThemeColours() = MakeThemePalette(theme->themeNumber, theme->look);
  if (frame_) frame_->ApplyThemeColours();
}

void VarkelApp::PlaceWindowByDefault() {
  QScreen* screen = frame_->screen() != nullptr ? frame_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // From 5 % to 95 % of the work area, centred on it.
  const int width = static_cast<int>(area.width() * 0.90);
  const int height = static_cast<int>(area.height() * 0.90);
  frame_->resize(width, height);
  frame_->move(area.center() - QPoint(width / 2, height / 2));
}
