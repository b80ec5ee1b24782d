/*
 * Shows one symbol's settings in a property list and lets the user edit them before anything
 * reaches the caller. An edit goes from the list to model_.Change, whose answer decides whether
 * the list is refilled or the data file format dialog opens. Reload, format and view work on the
 * same record, so they see edits that OK has not confirmed yet. EditSymbolProperties runs the
 * dialog modally and copies the record, and the settings if they changed, back only after OK.
 */
#include "app/windows/library/SymbolPropsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/SymbolTreeModel.h"
#include "app/windows/FormatPriceDlg.h"
#include "core/OutputMessages.h"
#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"
#include "ui/ModalRun.h"
#include "ui/PropertyList.h"
#include "ui/WideText.h"

using ui::Q;

namespace {

QPushButton* Button(QWidget* parent, const char* text, const char* name, const char* tip) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setToolTip(QString::fromUtf8(tip));
  // QDialog otherwise lets a focused push button take Enter; with this off, Enter stays with the
  // button marked as default, which is OK.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

SymbolPropsDlg::SymbolPropsDlg(const SymbolData& symbol, const GPSettings& settings, bool newSymbol, QWidget* parent)
    : QDialog(parent), model_(symbol, settings, newSymbol) {
  setObjectName(QStringLiteral("dialog_409"));
  setWindowTitle(QStringLiteral("Symbol Properties"));
  // The first run for a new symbol is queued, so a runner set right after construction is already
  // the one used for it.
  runFormat_ = [this](SymbolData& record, bool isNew) {
    FormatPriceDlg dialog(record, nullptr, isNew, this);
    return ui::RunModal(dialog) == QDialog::Accepted;
  };

  list_ = new ui::PropertyList(this);
  list_->setObjectName(QStringLiteral("propertyList"));
  list_->SetFileChooser([this](const ui::PropertyItem& item) {
    platform::FileDialogRequest request;
    request.fileName = item.value;
    request.defaultExtension = L"txt";
    request.filter = model_.DataFileFilter();
    const auto chosen = platform::ShowFileDialog(request);
    // With no file chosen the list gets a null string; otherwise the first name is used.
    return chosen.empty() ? QString() : Q(chosen.front());
  });
  connect(list_, &ui::PropertyList::propertyChanged, this, &SymbolPropsDlg::PropertyChanged);

  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open Symbol Properties help topic"), L"Settings_MarketSettings.htm");
  help->setObjectName(QStringLiteral("button_1107"));
  auto* reload = Button(this, "Reload", "button_1320", "Scan data file for first and last available dates");
  auto* format = Button(this, "Data File Format...", "button_1090", "Select settings to format the data file");
  auto* view = Button(this, "View Data...", "button_1082", "Open a table of data for selected symbol.");
  auto* ok = Button(this, "OK", "button_ok", "Save settings and close window");
  auto* cancel = Button(this, "Cancel", "button_cancel", "Close window without saving settings");
  ok->setDefault(true);
  connect(reload, &QPushButton::clicked, this, &SymbolPropsDlg::OnReload);
  connect(format, &QPushButton::clicked, this, &SymbolPropsDlg::OnDataFileFormat);
  connect(view, &QPushButton::clicked, this, &SymbolPropsDlg::OnViewData);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* upper = new QHBoxLayout;
  upper->addWidget(reload);
  upper->addStretch();
  upper->addWidget(format);
  upper->addWidget(view);
  auto* lower = new QHBoxLayout;
  lower->addWidget(help);
  lower->addStretch();
  lower->addWidget(ok);
  lower->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_, 1);
  layout->addLayout(upper);
  layout->addLayout(lower);
  resize(460, 520);
  Refill();
  // Queued rather than called, so that the format dialog opens from the running event loop: by
  // then the modal run has started and a cancel can end it through reject().
  if (newSymbol) QTimer::singleShot(0, this, &SymbolPropsDlg::OnDataFileFormat);
}

void SymbolPropsDlg::Refill() { list_->SetItems(model_.Properties()); }

void SymbolPropsDlg::PropertyChanged(int id, const QString& value) {
  switch (model_.Change(id, value.toStdWString())) {
    case SymbolPropsModel::After::Refill:
      // Not inside the editor's own signal: the refill replaces the editors.
      QTimer::singleShot(0, this, &SymbolPropsDlg::Refill);
      break;
    case SymbolPropsModel::After::OpenFormat:
      // Queued like the refill: a nested modal dialog should not run while the list is still
      // inside its signal, and its OK replaces the editors as well.
      QTimer::singleShot(0, this, &SymbolPropsDlg::OnDataFileFormat);
      break;
    default: break;
  }
}

void SymbolPropsDlg::OnDataFileFormat() {
  if (!model_.CanFormat()) return;
  const bool ok = runFormat_ && runFormat_(model_.Symbol(), model_.IsNewSymbol());
  // A missing runner counts as a cancelled dialog. The model decides what a cancel means: when
  // FormatClosed returns false, this dialog is rejected too; otherwise it stays open, and only an
  // OK refills the list.
  if (!model_.FormatClosed(ok)) {
    reject();
    return;
  }
  if (ok) Refill();
}

void SymbolPropsDlg::OnReload() {
  if (model_.Reload()) Refill();
}

void SymbolPropsDlg::OnViewData() {
  if (model_.Symbol().FileName.empty()) {
    // Without a file name the viewer is still called, with null in place of prices, before the
    // message is posted.
    if (viewData_) viewData_(nullptr);
    PostOutputMessage(kNoSymbolDataText, 1);
    return;
  }
  platform::SendTextToMainWindow(L"Reading symbol file. Please wait...");
  const GPPrices prices(model_.Symbol());
  // prices lives only until this function returns, so the callback must not keep the pointer.
  if (viewData_) viewData_(&prices);
}

bool EditSymbolProperties(QWidget* parent, SymbolData& symbol, GPSettings& settings, bool newSymbol,
                          bool& settingsChanged) {
  SymbolPropsDlg dialog(symbol, settings, newSymbol, parent);
  // Cleared before the run, so that a cancelled dialog leaves it false with symbol and settings
  // untouched.
  settingsChanged = false;
  if (ui::RunModal(dialog) != QDialog::Accepted) return false;
  symbol = dialog.Model().Symbol();
  if (dialog.Model().SettingsChanged()) {
    settings = dialog.Model().Settings();
    settingsChanged = true;
  }
  return true;
}
