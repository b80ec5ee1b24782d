/*
 * Lists the networks of one folder in a grid and lets the user accept one row. The model holds the
 * folder, the rows and their order, while the dialog copies them into the grid through FillGrid
 * after loading, sorting or changing the folder. Grid row numbers therefore equal model row
 * numbers, which accept() relies on when it hands the selected row to the model. The caller reads
 * the outcome from Model().
 */
#include "app/windows/settings/DnnSelectDlg.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/UserPrompts.h"
#include "ui/FittedTable.h"
#include "ui/HelpButton.h"
#include "ui/WideText.h"
#include "ui/WindowSize.h"

using ui::Q;

namespace {

// Days since 1899-12-30 in the user's format.
QString TrainDateText(double days) {
  // The whole part counts days and the fraction is the time of day: 1.5 becomes 1899-12-31 12:00.
  // A day has 86400000 milliseconds.
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return QLocale().toString(epoch.addMSecs(static_cast<qint64>(days * 86400000.0)), QLocale::ShortFormat);
}

}  // namespace

DnnSelectDlg::DnnSelectDlg(const std::wstring& selectedPath, const std::wstring& folder, QWidget* parent)
    : QDialog(parent), model_(selectedPath, folder) {
  setObjectName(QStringLiteral("dialog_611"));
  setWindowTitle(QStringLiteral("Select Deep Neural Network (DNN) for Inclusion in Strategies"));
  // Must come before the folder box is filled and the rows are loaded, as both use the model's
  // folder.
  model_.UseDefaultFolderWhenEmpty();

  grid_ = new ui::FittedTable(this);
  grid_->setColumnCount(DnnSelectModel::kColumns);
  grid_->setObjectName(QStringLiteral("grid_1297"));
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers;
  for (const std::wstring& h : DnnSelectModel::Headers()) headers << Q(h);
  grid_->setHorizontalHeaderLabels(headers);
  // The model sorts, not the grid, and the refill keeps both in the same row order.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    model_.SortBy(column);
    FillGrid();
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
  // select_ is created further down. The lambda reads it only when the signal fires, so the first
  // FillGrid has to stay after that creation.
  connect(grid_, &QTableWidget::itemSelectionChanged, this,
          [this] { select_->setEnabled(!grid_->selectionModel()->selectedRows().isEmpty()); });

  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open help topic"), L"Settings_DNNs.htm");
  help->setObjectName(QStringLiteral("button_help"));
  folder_ = new QLineEdit(Q(model_.Folder()), this);
  folder_->setObjectName(QStringLiteral("edit_folder"));
  folder_->setReadOnly(true);
  auto* change = new QPushButton(QStringLiteral("Change Folder..."), this);
  change->setObjectName(QStringLiteral("button_changefolder"));
  connect(change, &QPushButton::clicked, this, [this] {
    const std::wstring chosen = platform::ShowFolderDialog(L"Change Folder", model_.Folder());
    // An empty result or the same folder leaves the rows and the selection as they are.
    if (chosen.empty() || chosen == model_.Folder()) return;
    model_.ChangeFolder(chosen);
    folder_->setText(Q(model_.Folder()));
    FillGrid();
  });
  select_ = new QPushButton(QStringLiteral("Select DNN"), this);
  select_->setObjectName(QStringLiteral("button_ok"));
  select_->setToolTip(QStringLiteral("Selected DNN to add to strategies and close window"));
  select_->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  cancel->setToolTip(QStringLiteral("Close window without selecting DNN"));
  connect(select_, &QPushButton::clicked, this, &DnnSelectDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* strip = new QHBoxLayout;
  strip->addWidget(help);
  strip->addWidget(new QLabel(QStringLiteral("Current Folder:"), this));
  strip->addWidget(folder_, 1);
  strip->addWidget(change);
  strip->addWidget(select_);
  strip->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(grid_, 1);
  layout->addLayout(strip);
  model_.Load();
  FillGrid();
  ui::SizeToContent(*this);
}

// Rebuilds all rows from the model and drops the selection, since an old row number may now mean
// another network.
void DnnSelectDlg::FillGrid() {
  grid_->clearSelection();
  grid_->setRowCount(model_.RowCount());
  const int lineHeight = grid_->fontMetrics().lineSpacing();
  for (int r = 0; r < model_.RowCount(); ++r) {
    for (int c = 0; c < DnnSelectModel::kColumns; ++c) {
      // The date comes from the model as a number and is formatted here in the user's locale; the
      // other columns come as ready text.
      const QString text =
          c == DnnSelectModel::kTrainDateColumn ? TrainDateText(model_.TrainDate(r)) : Q(model_.CellText(r, c));
      auto* item = new QTableWidgetItem(text);
      if (DnnSelectModel::IsCentred(c)) item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item and deletes the one it replaces.
      grid_->setItem(r, c, item);
    }
    // Rows grow with their text: 3 lines of 15 pixels give 3 * 15 + 6 = 51.
    grid_->setRowHeight(r, lineHeight * model_.RowLines(r) + 6);
  }
  select_->setEnabled(false);
  QList<int> widths;
  for (int width : DnnSelectModel::Widths()) widths << width;
  grid_->FitColumns(widths);
}

void DnnSelectDlg::accept() {
  const auto rows = grid_->selectionModel()->selectedRows();
  // A double click arrives here without passing the Select button, so the selection is checked
  // again. When Choose refuses the row, the dialog stays open.
  if (rows.isEmpty() || !model_.Choose(rows.first().row())) return;
  QDialog::accept();
}
