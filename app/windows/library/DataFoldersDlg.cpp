/*
 * Shows the model's folder list and lets buttons change it. The model holds the folders and the
 * selected row; the list widget is only a view that FillList rebuilds after each button action.
 * Row changes made by the user flow the other way, into the model, so the next action knows its
 * row. OK and Cancel just set the dialog's result, and the caller reads Model() afterwards.
 */
#include "app/windows/library/DataFoldersDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"
#include "ui/WideText.h"

using ui::Q;

DataFoldersDlg::DataFoldersDlg(std::vector<std::wstring> folders, QWidget* parent)
    : QDialog(parent), model_(std::move(folders)) {
  setObjectName(QStringLiteral("dialog_365"));
  setWindowTitle(QStringLiteral("Data File Folders"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("list_1187"));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.Select(row); });

  // Builds a button whose click runs the action on the model and then redraws the list, so an
  // action need not touch the widget itself.
  auto button = [this](const char* text, int id, auto action) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QStringLiteral("button_%1").arg(id));
    // Push buttons in a dialog are auto-default, which would let Enter press one of these; without
    // it Enter is left to OK and Cancel.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, action] {
      action();
      FillList();
    });
    return b;
  };
  auto* add = button("Add Folder...", 1244, [this] {
    model_.Add(platform::ShowFolderDialog(L"Data File Folders", model_.PickerStart()));
  });
  auto* remove = button("Delete Folder", 1188, [this] { model_.Delete(); });
  auto* up = button("Move Up", 1189, [this] { model_.MoveUp(); });
  auto* down = button("Move Dn", 1190, [this] { model_.MoveDown(); });
  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open Data File Folders help topic"), L"hid_build_options.htm");
  help->setObjectName(QStringLiteral("button_1191"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Default Locations for Symbol Data Files:"), this), 0, 0, 1, 2);
  auto* note = new QLabel(
      QStringLiteral("Select default folders where symbol data files can be found. Folders are searched in the "
                     "order listed."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note, 1, 0, 1, 2);
  layout->addWidget(list_, 2, 0, 6, 1);
  layout->addWidget(add, 2, 1);
  layout->addWidget(remove, 3, 1);
  layout->addWidget(up, 4, 1);
  layout->addWidget(down, 5, 1);
  layout->addWidget(help, 6, 1);
  // The list spans rows 2 to 7 and the buttons end at row 6, so the empty row 7 takes the extra
  // height and the buttons stay together at the top.
  layout->setRowStretch(7, 1);
  layout->addWidget(ok, 8, 0, Qt::AlignRight);
  layout->addWidget(cancel, 8, 1);
  resize(520, 300);
  FillList();
}

void DataFoldersDlg::FillList() {
  const int selected = model_.Selection();
  // Clearing the list reports a current row of -1, which would overwrite the model's selection;
  // with signals blocked, the row the model holds is simply shown again.
  list_->blockSignals(true);
  list_->clear();
  for (const std::wstring& folder : model_.Folders()) list_->addItem(Q(folder));
  list_->setCurrentRow(selected);
  list_->blockSignals(false);
}
