/*
 * Builds the editor's main window from a ribbon, four tabs, a message list and a code pane, and
 * carries out commands in `RunCommand`. The tabs share one document and report their changes by
 * signals, which refresh the other tabs, the code pane, the title or the command states. New and
 * Open end in the same round of updates, `AfterReady`. Before the document is replaced or the
 * window closes, `AskToSaveChanges` decides whether to go on. Files opened or saved enter the
 * recent list, which is written to the settings at once.
 */
#include "editor/windows/EditorFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QShortcut>
#include <QUrl>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/document/EditorCommands.h"
#include "editor/frame/CodeTypeGallery.h"
#include "editor/frame/EditorInfo.h"
#include "editor/frame/EditorLooks.h"
#include "editor/frame/EditorRibbon.h"
#include "editor/windows/CodePane.h"
#include "editor/windows/EditorFonts.h"
#include "editor/windows/tabs/ConditionsTab.h"
#include "editor/windows/tabs/OptionsTab.h"
#include "editor/windows/tabs/OrdersTab.h"
#include "editor/windows/tabs/SizingTab.h"
#include "platform/UserPrompts.h"
#include "ui/DockPane.h"
#include "ui/model/StandardIcons.h"
#include "ui/ModalRun.h"
#include "ui/RibbonBar.h"
#include "ui/RibbonCustomizer.h"
#include "ui/model/MessageLines.h"
#include "ui/WideText.h"

using namespace editor_cmd;

namespace {

using ui::Q;

}  // namespace

EditorFrame::EditorFrame(EditorDocument& document, platform::SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), document_(document), settings_(settings) {
  setObjectName(QStringLiteral("editorFrame"));
  ui::KeepPaneCaptionsWhole(this);
  // The ribbon has to exist before the layout takes it in and before `BuildPanes` sets its check
  // marks.
  BuildRibbon();
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("editorTabs"));
  tabs_->tabBar()->setFont(WindowFont(12, QFont::Bold));
  // The order is relied on elsewhere: the titles below follow it, and `ordersChanged` refreshes
  // `pages_[1]`, which must stay the Orders tab.
  pages_ = {new ConditionsTab(document_, tabs_), new OrdersTab(document_, tabs_), new OptionsTab(document_, tabs_),
            new SizingTab(document_, tabs_)};
  const QString titles[] = {tr("Conditions"), tr("Orders"), tr("Options"), tr("Position Sizing")};
  for (std::size_t k = 0; k < pages_.size(); ++k) {
    EditorTab* page = pages_[k];
    // A tab wider than the room beside the code pane scrolls, rather than
    // pushing the code pane to a sliver.
    auto* scroll = new QScrollArea(tabs_);
    scroll->setObjectName(QStringLiteral("tabScroll_%1").arg(k));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    tabs_->addTab(scroll, titles[k]);
    connect(page, &EditorTab::edited, this, [this] {
      UpdateFrameTitle();
      UpdateCommandStates();
    });
    // The page that sent the signal is left out, so that it is not refreshed in the middle of its
    // own edit.
    connect(page, &EditorTab::statementsChanged, this, [this, page] { RefreshTabs(3, page); });
    connect(page, &EditorTab::codeRegenerated, this, &EditorFrame::UpdateCodePane);
    connect(page, &EditorTab::ordersChanged, this, [this] { pages_[1]->Refresh(editor_hint::kDocument); });
  }
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ribbon_);
  layout->addWidget(tabs_, 1);
  setCentralWidget(central);
  statusBar()->showMessage(tr("For Help, press F1"));
  BuildPanes();
  UpdateFrameTitle();
  setAcceptDrops(true);
  for (const auto& [keys, id] : {std::pair{QKeySequence::New, kNew}, std::pair{QKeySequence::Open, kOpen},
                                 std::pair{QKeySequence::Save, kSave}, std::pair{QKeySequence::HelpContents, kHelpIndex}}) {
    auto* shortcut = new QShortcut(keys, this);
    // `id` is a structured binding, which C++17 does not let a lambda capture directly, so it is
    // copied into a capture of the same name.
    connect(shortcut, &QShortcut::activated, this, [this, id = id] { RunCommand(id); });
  }
}

void EditorFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void EditorFrame::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first item dropped counts. If it is not a local file, such as a web link, the drop is
  // ignored.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  // A dropped file opens as Open opens it.
  if (AskToSaveChanges()) OpenDocument(urls.front().toLocalFile());
  UpdateCommandStates();
}

void EditorFrame::BuildRibbon() {
  ribbon_ = new ui::RibbonBar(this);
  ribbon_->setObjectName(QStringLiteral("ribbon"));
  ribbon_->setApplicationButton(tr("File"), QStringLiteral("F"));
  for (const EditorMenuItem& item : EditorFileMenu())
    ribbon_->addApplicationMenuItem(item.id, Q(item.text), {}, item.separatorAfter);
  // The list is still empty here, but it fixes the section's place between the two halves of the
  // File menu. `ShowRecentFiles` fills it once the list is loaded.
  ribbon_->setRecentFiles(Q(kEditorRecentDocumentsCaption), kRecentFirst, RecentFiles());
  ribbon_->addApplicationMenuSeparator();
  for (const EditorMenuItem& item : EditorFileMenuBottom())
    ribbon_->addApplicationMenuItem(item.id, Q(item.text), {}, item.separatorAfter);

  auto* looks = new QMenu(this);
  looks->setObjectName(QStringLiteral("themeMenu"));
  QMenu* group = nullptr;
  std::wstring groupName;
  for (const EditorLook& look : EditorLooks()) {
    QMenu* target = looks;
    if (!look.group.empty()) {
      // A submenu starts whenever the group name changes, so the looks of one group must stand
      // together in the list: A, A, B gives two submenus, but A, B, A gives three. Looks without a
      // group go straight into the main menu and do not end the current group.
      if (look.group != groupName) {
        group = looks->addMenu(Q(look.group));
        groupName = look.group;
      }
      target = group;
    }
    QAction* action = target->addAction(Q(look.menuText));
    action->setObjectName(QStringLiteral("command_%1").arg(look.command));
    // The handler is looked up at the click, not now, because it is set only after the frame has
    // been built.
    connect(action, &QAction::triggered, this, [this, command = look.command] {
      if (lookHandler_) lookHandler_(command);
    });
  }
  ribbon_->addTabRowButton(kTheme, tr("Theme"), tr("Theme"), looks);
  ribbon_->addTabRowButton(kAbout, tr("About"), tr("About QuenlorEditor"));
  ribbon_->addTabRowButton(kHelp, tr("Help"), tr("Help"));

  ribbon_->addCategory(tr("&Main"));
  ribbon_->addPanel(tr("Code Type"), QStringLiteral("zc"));
  QStringList labels;
  QStringList tips;
  for (const GalleryItem& item : CodeTypeGalleryItems()) {
    labels << Q(item.label);
    tips << Q(item.tooltip);
  }
  ribbon_->addGallery(kCodeType, tr("Code Type"), labels, tips, 6);
  ribbon_->addPanel(tr("View"), QStringLiteral("zs"));
  for (const EditorMenuItem& item : EditorViewChecks()) ribbon_->addCheckBox(item.id, Q(item.text), {});

  ribbon_->setThemeIcons([](int id) { return Q(std::wstring(StandardIconName(id))); });
  customizer_ = new ui::RibbonCustomizer(*ribbon_, EditorCommandCatalogue(), settings_, this,
                                         [this] { UpdateCommandStates(); });
  recent_.Load(settings_);
  ShowRecentFiles();
  connect(ribbon_, &ui::RibbonBar::commandTriggered, this, &EditorFrame::RunCommand);
  connect(ribbon_, &ui::RibbonBar::recentPinToggled, this, [this](int id, bool pinned) {
    recent_.SetPinned(recent_.EntryOfCommand(id), pinned);
    recent_.Save(settings_);
  });
  connect(ribbon_, &ui::RibbonBar::galleryItemChosen, this, [this](int, int item) { ChooseCodeType(item); });
}

void EditorFrame::BuildPanes() {
  messages_ = new QListWidget(this);
  messages_->setObjectName(QStringLiteral("messagesList"));
  messages_->setFont(WindowFont(12, QFont::Medium));
  messages_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  messages_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(messages_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(messages_);
    menu.setObjectName(QStringLiteral("OutputPopup"));
    QAction* clear = menu.addAction(tr("&Clear"));
    clear->setObjectName(QStringLiteral("command_%1").arg(kClear));
    menu.addSeparator();
    QAction* copy = menu.addAction(tr("&Copy\tCtrl+C"));
    copy->setObjectName(QStringLiteral("command_%1").arg(kCopy));
    copy->setEnabled(!messages_->selectedItems().isEmpty());
    connect(clear, &QAction::triggered, this, [this] { RunCommand(kClear); });
    connect(copy, &QAction::triggered, this, &EditorFrame::CopySelectedMessages);
    menu.exec(messages_->mapToGlobal(at));
  });
  // The shortcut works only while the list itself has the focus. With a wider scope it would
  // compete with Ctrl+C in the code pane and in the tabs' edit boxes.
  auto* copyLines = new QShortcut(QKeySequence::Copy, messages_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(copyLines, &QShortcut::activated, this, &EditorFrame::CopySelectedMessages);
  code_ = new CodePane(this);
  // The pane's own Copy copies from the pane, wherever the focus is.
  connect(code_, &CodePane::commandRequested, this, [this](int id) {
    // Through `RunCommand` a copy would go to `EditInFocus`, which chooses the widget by focus and
    // might copy from somewhere else.
    if (id == kCopy) CopyCode();
    else RunCommand(id);
  });

  QDockWidget* messagesPane = ui::MakeDockPane(kMessagesPane, tr("Messages"), messages_, this);
  QDockWidget* codePane = ui::MakeDockPane(kStrategyCodePane, tr("Strategy Code"), code_, this);
  addDockWidget(Qt::BottomDockWidgetArea, messagesPane);
  addDockWidget(Qt::RightDockWidgetArea, codePane);
  resizeDocks({messagesPane}, {150}, Qt::Vertical);
  // Both panes and the status bar start out shown, so their check marks are set to match. From
  // then on the toggling commands keep them in step.
  ribbon_->setCommandChecked(kStrategyCodePane, true);
  ribbon_->setCommandChecked(kMessagesPane, true);
  ribbon_->setCommandChecked(kStatusBar, true);
}

void EditorFrame::CopySelectedMessages() {
  std::vector<std::wstring> lines;
  // Going through the rows from the top keeps the copied lines in list order, whatever order they
  // were selected in. With nothing selected the clipboard is left alone.
  for (int row = 0; row < messages_->count(); ++row)
    if (messages_->item(row)->isSelected()) lines.push_back(messages_->item(row)->text().toStdWString());
  if (!lines.empty()) platform::CopyTextToClipboard(messages_, CopyTextOfLines(lines));
}

void EditorFrame::NewDocument() { AfterReady(document_.NewStrategy()); }

bool EditorFrame::OpenDocument(const QString& path) {
  std::vector<std::wstring> findings;
  std::wstring error;
  // There are more outcomes than opened and refused. Anything but `kOpened` shows the error, yet
  // only `kRefused` keeps the file out of the recent list and returns false. An outcome between
  // the two shows its message and still counts as opened. The window is updated in all cases.
  const OpenOutcome outcome = document_.Open(path.toStdWString(), findings, error);
  if (outcome != OpenOutcome::kOpened)
    platform::ShowMessageBox(kEditorApplicationName, error, platform::kMbOk, platform::kMbIconExclamation);
  if (outcome != OpenOutcome::kRefused) RememberFile(document_.path());
  AfterReady(findings);
  return outcome != OpenOutcome::kRefused;
}

void EditorFrame::RefreshTabs(int hint, EditorTab* except) {
  for (EditorTab* page : pages_)
    if (page != except) page->Refresh(hint);
}

void EditorFrame::AfterReady(const std::vector<std::wstring>& findings) {
  RefreshTabs(editor_hint::kDocument);
  // Needed here because the document may bring another code type with it. `ChooseCodeType` can do
  // without, since there the choice comes from the gallery itself.
  SelectCodeTypeItem();
  PostFindings(findings);
  UpdateCodePane();
  UpdateFrameTitle();
  UpdateCommandStates();
}

void EditorFrame::PostFindings(const std::vector<std::wstring>& findings) {
  for (const std::wstring& line : findings) AddMessage(Q(line));
}

void EditorFrame::AddMessage(const QString& text) {
  // The line is kept before the check for the list, so a message that arrives before `BuildPanes`
  // has made the list is still recorded.
  lastMessage_ = Q(FormatMessageLine(MessageTimeStamp(), text.toStdWString()));
  if (messages_ == nullptr) return;
  messages_->addItem(lastMessage_);
  messages_->scrollToBottom();
}

void EditorFrame::ChooseCodeType(int item) {
  std::vector<std::wstring> findings;
  // On false the tabs and the code stay as they are, and no findings are posted.
  if (!document_.ChooseCodeType(item, findings)) return;
  RefreshTabs(editor_hint::kCodeType);
  PostFindings(findings);
  UpdateCodePane();
  UpdateFrameTitle();
  UpdateCommandStates();
}

void EditorFrame::UpdateCodePane() {
  code_->showCode(Q(document_.doc.genome.CodeText), document_.codeTextType());
  if (QDockWidget* pane = ui::FindDockPane(this, kStrategyCodePane))
    pane->setWindowTitle(Q(CodePaneCaption(true, document_.codeType())));
}

void EditorFrame::UpdateFrameTitle() { setWindowTitle(Q(FrameTitle(true, document_.title))); }

void EditorFrame::SelectCodeTypeItem() {
  const int item = GalleryItemOfCodeType(document_.codeType());
  // A code type without a gallery entry gives a negative index, and the gallery then keeps its
  // earlier selection.
  if (item >= 0) ribbon_->setGallerySelection(kCodeType, item);
}

bool EditorFrame::IsCommandEnabled(int id) const {
  // The answer depends on the modified flag and the code text type, so code that changes either of
  // them has to call `UpdateCommandStates` afterwards, or the buttons show an old state.
  return IsEditorCommandEnabled(id, {document_.modified, document_.codeTextType()});
}

void EditorFrame::UpdateCommandStates() {
  for (int id : {kSave, kSaveNinjaScript, kSaveMT4}) ribbon_->setCommandEnabled(id, IsCommandEnabled(id));
  // The code pane reads these properties when its context menu opens. The names must match those
  // in `CodePane::contextMenuEvent`, as a misspelt one reads as false and disables the entry.
  code_->setProperty("ninjaEnabled", IsCommandEnabled(kSaveNinjaScript));
  code_->setProperty("mt4Enabled", IsCommandEnabled(kSaveMT4));
}

void EditorFrame::ApplyCodeColours(const std::wstring& themeName) {
  code_->setColours(CodeColoursForTheme(themeName));
  // Setting the colours does not repaint the text already shown, so the code is filled in again.
  UpdateCodePane();
}

void EditorFrame::TogglePane(int id) {
  if (QDockWidget* pane = ui::FindDockPane(this, id)) {
    pane->setVisible(!pane->isVisible());
    ribbon_->setCommandChecked(id, pane->isVisible());
  }
}

void EditorFrame::RunCommand(int id) {
  // Keys and toolbar buttons do nothing for a command whose menu entry is disabled.
  if (!IsCommandEnabled(id)) return;
  // Recent files take up a range of numbers and looks come from a list, so both are tried first.
  // The switch is left with the single fixed commands.
  if (id >= kRecentFirst && id <= kRecentLast) {
    OpenRecentFile(id);
  } else if (EditorLookByCommand(id) != nullptr) {
    if (lookHandler_) lookHandler_(id);
  } else {
    switch (id) {
      case kNew:
        if (AskToSaveChanges()) NewDocument();
        break;
      case kOpen: {
        // The question comes before the file dialog. Answering No discards nothing yet: the
        // changes are lost only when another file is opened, so cancelling the dialog afterwards
        // keeps the document and its modified flag.
        if (!AskToSaveChanges()) break;
        platform::FileDialogRequest request;
        request.title = L"Open";
        request.filter = L"Strategy Docs (*.gpcode)|*.gpcode||";
        request.defaultExtension = L"gpcode";
        const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
        if (!chosen.empty()) OpenDocument(Q(chosen.front()));
        break;
      }
      case kSave:
        // The path is read after the save and only when it succeeded, so a cancelled or failed
        // save adds nothing to the recent list.
        if (SaveStrategy(document_)) RememberFile(document_.path());
        break;
      case kSaveAs:
        if (SaveStrategyFileAs(document_)) RememberFile(document_.path());
        break;
      case kSaveNinjaScript:
        SaveNinjaScriptStrategy(document_, settings_);
        break;
      case kSaveMT4:
        SaveMT4Strategy(document_);
        break;
      case kCopy:
      case kCut:
      case kPaste:
      case kUndo:
        EditInFocus(id);
        break;
      case kCopyStrategy:
        // Copying takes what is selected, so the whole text is selected first. It stays selected
        // afterwards.
        code_->selectAll();
        CopyCode();
        break;
      case kClear:
        messages_->clear();
        break;
      case kCodeType:
        // Run as a plain command there is no item to go by, so the one now selected in the gallery
        // is used.
        ChooseCodeType(ribbon_->gallerySelection(kCodeType));
        break;
      case kOptions:
        ShowRibbonCustomizeDialog(0);
        break;
      case kStrategyCodePane:
      case kMessagesPane:
        TogglePane(id);
        break;
      case kStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        ribbon_->setCommandChecked(kStatusBar, statusBar()->isVisible());
        break;
      case kAbout:
        ShowAbout();
        break;
      case kHelp:
      case kHelpIndex:
      case kContextHelp:
      case kDefaultHelp:
        platform::OpenHelpTopic(L"main_index.htm");
        break;
      case kExit:
        close();
        break;
      default:
        // A number with no case is logged and also signalled, so that others can notice it.
        qWarning("No handler for command %d", id);
        emit commandUnhandled(id);
        break;
    }
  }
  // Many of the commands can change the document's name, its modified flag or its code type, so
  // title and states are renewed after each one that ran. A disabled command has returned before
  // this point.
  UpdateFrameTitle();
  UpdateCommandStates();
}

void EditorFrame::ShowRibbonCustomizeDialog(int page) { customizer_->ShowDialog(page); }

void EditorFrame::RememberFile(const std::wstring& path) {
  // A document without a file has no path, and an empty entry must not get into the list.
  if (path.empty()) return;
  recent_.Add(path);
  recent_.Save(settings_);
  ShowRecentFiles();
}

void EditorFrame::ShowRecentFiles() {
  ribbon_->setRecentFiles(Q(kEditorRecentDocumentsCaption), kRecentFirst, recent_);
}

void EditorFrame::OpenRecentFile(int id) {
  // The path is copied before anything opens. Opening moves files about in the list, after which
  // the same command number may stand for another file.
  const std::wstring path = recent_.EntryOfCommand(id);
  if (path.empty() || !AskToSaveChanges()) return;
  // A file that no longer opens leaves the list, so that its entry fails only
  // once; a pinned one stays until the user unpins it.
  if (!OpenDocument(Q(path)) && !recent_.IsPinned(path)) {
    recent_.Remove(path);
    recent_.Save(settings_);
    ShowRecentFiles();
  }
}

void EditorFrame::EditInFocus(int id) {
  // The window's own focus: a toolbar button takes none when clicked.
  QWidget* focus = focusWidget();
  if (id == kCopy && focus == messages_) {
    CopySelectedMessages();
    return;
  }
  // A copy with no focused widget falls back to the code pane. Cut, paste and undo have no such
  // fallback and then do nothing.
  if (id == kCopy && (focus == code_ || focus == nullptr)) {
    CopyCode();
    return;
  }
  const char* method = id == kCopy ? "copy" : id == kCut ? "cut" : id == kPaste ? "paste" : "undo";
  // The edit command is called by name through Qt's meta-object, so it works for any focused
  // widget with such a slot, and a widget without one is passed over. The lookup needs the full
  // signature, "copy()", while `invokeMethod` takes the bare name, "copy".
  if (focus != nullptr && focus->metaObject()->indexOfMethod(QByteArray(method) + "()") >= 0)
    QMetaObject::invokeMethod(focus, method);
}

void EditorFrame::CopyCode() {
  code_->copy();
  // The text goes out through the platform's handler, which `EditorApp` connects to `AddMessage`,
  // so it appears in the message list with a time stamp.
  platform::SendTextToMainWindow(L"Data copied to clipboard.");
}

void EditorFrame::ShowAbout() {
  const EditorAboutTexts texts = MakeEditorAboutTexts();
  QDialog box(this);
  box.setObjectName(QStringLiteral("aboutDialog"));
  box.setWindowTitle(Q(texts.title));
  auto* layout = new QVBoxLayout(&box);
  for (const std::wstring& line : {texts.product, texts.editorVersion, texts.varkelVersion, texts.helpHint}) {
    auto* label = new QLabel(Q(line), &box);
    label->setFont(WindowFont(12, QFont::Medium));
    layout->addWidget(label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog lives on the stack and owns its labels and buttons, so they all go when this
  // function returns after the dialog has closed.
  ui::RunModal(box);
}

int EditorFrame::AnswerCloseRequest() {
  // The leading `::` picks the free function. Without it the name would find this member, which
  // takes no argument, and the call would not compile.
  const int answer = ::AnswerCloseRequest(&document_);
  // An answer of 1 means the file was written, so only then does its path enter the recent list.
  if (answer == 1) RememberFile(document_.path());
  UpdateFrameTitle();
  UpdateCommandStates();
  return answer;
}

bool EditorFrame::AskToSaveChanges() {
  // True means that the caller may go on and drop the document. An unmodified document gives it
  // without a question.
  if (!document_.modified) return true;
  const int answer = platform::ShowMessageBox(kEditorApplicationName, L"Save changes to " + document_.title + L"?",
                                              platform::kMbYesNoCancel, platform::kMbIconExclamation);
  if (answer == platform::kIdCancel) return false;
  // Any answer but Cancel and Yes counts as No: the caller goes on and the changes are not
  // written.
  if (answer != platform::kIdYes) return true;
  // After Yes a save that fails or is cancelled stops the caller too, so that the changes are not
  // lost with the document.
  if (!SaveStrategy(document_)) return false;
  RememberFile(document_.path());
  return true;
}

void EditorFrame::closeEvent(QCloseEvent* event) {
  // `kExit` also ends up here through `close()`, which is why that command does not ask by itself.
  // Ignoring the event keeps the window open.
  if (AskToSaveChanges()) event->accept();
  else event->ignore();
}
