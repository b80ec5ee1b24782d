/*
 * Supplies Qt dialogs, a clipboard and a help logger to the platform layer, which reaches them
 * through the handlers that InstallQtPrompts registers. A request arrives in platform terms, is
 * translated to Qt's flags and strings, runs as a modal dialog, and its result is translated back.
 * The dialogs share one owner pointer as their parent. RemoveQtPrompts clears the same hooks that
 * installation sets, so the two must stay in step.
 */
#include "ui/QtPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QtGlobal>
#include <memory>

#include "platform/UserPrompts.h"
#include "ui/WideText.h"

namespace ui {
namespace {

using ui::Q;

// The bytes on the clipboard are single-byte text: each is one Latin-1 character.
// Private formats travel as MIME types of their own, "application/x-varkel-<n>";
// what is put between Open and Close goes onto the clipboard together at Close.
class QtClipboard : public platform::Clipboard {
 public:
  // Drops anything an earlier round put in but never published with Close.
  bool Open(platform::WindowHandle) override {
    pending_.reset();
    return QApplication::clipboard() != nullptr;
  }
  // Acts on the system clipboard at once and leaves the pending data alone.
  bool Empty() override {
    QApplication::clipboard()->clear();
    return true;
  }
  bool SetText(std::string block) override {
    // One terminating zero is taken off, so "abc" with its terminator becomes three characters,
    // not four.
    if (!block.empty() && block.back() == '\0') block.pop_back();
    Pending().setText(QString::fromLatin1(block.data(), static_cast<qsizetype>(block.size())));
    return true;
  }
  bool SetData(std::uint32_t format, std::string block) override {
    Pending().setData(MimeType(format), QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    return true;
  }
  // Reads the live clipboard, so data put in since Open is not found until Close. On false, block
  // keeps its old content.
  bool GetData(std::uint32_t format, std::string& block) override {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(MimeType(format))) return false;
    const QByteArray bytes = data->data(MimeType(format));
    block.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
  }
  void Close() override {
    // setMimeData takes ownership, hence release. Afterwards pending_ is null, so a second Close,
    // or one with nothing put in, leaves the clipboard as it is.
    if (pending_) QApplication::clipboard()->setMimeData(pending_.release());
  }

 private:
  static QString MimeType(std::uint32_t format) { return QStringLiteral("application/x-varkel-%1").arg(format); }
  // Created on first use, so text and private formats of one round end up in the same object.
  QMimeData& Pending() {
    if (!pending_) pending_ = std::make_unique<QMimeData>();
    return *pending_;
  }
  std::unique_ptr<QMimeData> pending_;
};

// Static, because its address is handed to the platform in InstallQtPrompts.
QtClipboard qtClipboard;
// Turns null by itself when the window is destroyed; later dialogs then open without a parent.
QPointer<QWidget> owner;

QMessageBox::Icon IconOf(int style) {
  // The icon sits in bits 4 to 7 of the style and the button set in bits 0 to 3, so each is masked
  // out before comparing.
  switch (style & 0xF0) {
    case platform::kMbIconError: return QMessageBox::Critical;
    case platform::kMbIconQuestion: return QMessageBox::Question;
    case platform::kMbIconExclamation: return QMessageBox::Warning;
    case platform::kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowBox(std::wstring_view caption, std::wstring_view text, int style) {
  QMessageBox box(IconOf(style), Q(caption), Q(text), QMessageBox::StandardButtons(QtButtonsOf(style)), owner);
  box.setObjectName(QStringLiteral("messageBox"));
  // The user icon has no case in IconOf; the application's own icon is shown for it.
  if ((style & 0xF0) == platform::kMbUserIcon) box.setIconPixmap(QApplication::windowIcon().pixmap(32, 32));
  return ButtonIdOf(box.exec());
}

std::vector<std::wstring> ShowFile(const platform::FileDialogRequest& request) {
  QFileDialog dialog(owner, Q(request.title), Q(request.folder));
  dialog.setObjectName(QStringLiteral("fileDialog"));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Saving must accept a name that does not exist yet; multiple counts only when opening.
  dialog.setFileMode(!request.open        ? QFileDialog::AnyFile
                     : request.multiple ? QFileDialog::ExistingFiles
                                        : QFileDialog::ExistingFile);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(Q(request.defaultExtension));
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The index counts from zero over the converted filters. One out of range, or an empty filter
  // list, leaves the dialog's own choice.
  if (request.selectedFilter < static_cast<std::size_t>(filters.size()))
    dialog.selectNameFilter(filters[static_cast<qsizetype>(request.selectedFilter)]);
  if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
  std::vector<std::wstring> chosen;
  if (dialog.exec() == QDialog::Accepted)
    for (const QString& path : dialog.selectedFiles()) chosen.push_back(path.toStdWString());
  // Empty when the dialog was cancelled.
  return chosen;
}

std::wstring ShowFolder(std::wstring_view title, std::wstring_view folder) {
  return QFileDialog::getExistingDirectory(owner, Q(title), Q(folder)).toStdWString();
}

// No help files come with the program: the topic asked for is logged by name.
void LogHelpTopic(std::wstring_view topic) { qInfo("Help topic: %s", qUtf8Printable(Q(topic))); }

}  // namespace

QStringList QtNameFilters(const std::wstring& filter) {
  // Names and patterns alternate. "Images|*.png;*.jpg||" splits into four parts; the first pair
  // gives "Images (*.png *.jpg)", and the empty third part ends the loop. A name that already has
  // a bracket is used unchanged, as Qt reads the patterns from inside the brackets.
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts[i];
    QString patterns = parts[i + 1];
    if (name.isEmpty()) break;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << (name.contains(QLatin1Char('(')) ? name : QStringLiteral("%1 (%2)").arg(name, patterns));
  }
  return filters;
}

int QtButtonsOf(int style) {
  switch (style & 0xF) {
    case platform::kMbOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::kMbAbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case platform::kMbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::kMbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case platform::kMbRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    // An unlisted button set still gets an OK button.
    default: return QMessageBox::Ok;
  }
}

int ButtonIdOf(int standardButton) {
  switch (standardButton) {
    case QMessageBox::Ok: return platform::kIdOk;
    case QMessageBox::Abort: return platform::kIdAbort;
    case QMessageBox::Retry: return platform::kIdRetry;
    case QMessageBox::Ignore: return platform::kIdIgnore;
    case QMessageBox::Yes: return platform::kIdYes;
    case QMessageBox::No: return platform::kIdNo;
    default: return platform::kIdCancel;  // Cancel, or the box closed by its window button
  }
}

void InstallQtPrompts(QWidget* mainWindow) {
  // Set before the handlers, so the first prompt already has its parent.
  owner = mainWindow;
  platform::SetMessageBoxHandler(ShowBox);
  platform::SetFileDialogHandler(ShowFile);
  platform::SetFolderDialogHandler(ShowFolder);
  platform::SetHelpTopicHandler(LogHelpTopic);
  platform::SetClipboard(&qtClipboard);
}

void SetQtPromptsOwner(QWidget* mainWindow) { owner = mainWindow; }

void RemoveQtPrompts() {
  platform::SetMessageBoxHandler(nullptr);
  platform::SetFileDialogHandler(nullptr);
  platform::SetFolderDialogHandler(nullptr);
  platform::SetHelpTopicHandler(nullptr);
  platform::SetClipboard(nullptr);
  owner = nullptr;
}

}  // namespace ui
