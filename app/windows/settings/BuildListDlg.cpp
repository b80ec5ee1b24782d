#include "app/windows/settings/BuildListDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"

namespace {

BuildListModel MakeModel(BuildListDlg::Kind kind, const ProjectAccess& project) {
  if (kind == BuildListDlg::kIndicators) {
    RefreshCustomIndicators(*project.settings, *project.buildMarkets);
    return BuildListModel::Indicators(*project.settings);
  }
  return BuildListModel::OrderTypes(*project.settings, *project.buildMarkets);
}

}  // namespace

BuildListDlg::BuildListDlg(Kind kind, ProjectAccess project, QWidget* parent)
    : SettingsPopup(kind == kIndicators ? 324 : 325, QStringLiteral("Settings_ind_orders.htm"),
                    kind == kIndicators ? QStringLiteral("Open Indicators help topic")
                                        : QStringLiteral("Open Order Types help topic"),
                    parent),
      project_(std::move(project)),
      model_(MakeModel(kind, project_)) {
  auto* layout = new QVBoxLayout(this);
  const bool ind = kind == kIndicators;
  auto* heading = new QLabel(ind ? QStringLiteral("Indicators") : QStringLiteral("Order Types"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* text1 = new QLabel(
      ind ? QStringLiteral("The technical indicators available in the program are listed in the table. Indicators marked "
                           "in the Consider column are available for possible consideration during the build process.")
          : QStringLiteral("The types of trading orders available in the program are listed in the table. Order types "
                           "marked in the Consider column are available for possible consideration during the build "
                           "process. "),
      this);
  text1->setWordWrap(true);
  layout->addWidget(text1);
  auto* text2 = new QLabel(
      ind ? QStringLiteral("Indicators marked in the Include column are included in each strategy. Click the column "
                           "entries to change the settings.")
          : QStringLiteral("Order types marked in the Include column are included in each strategy. Click the column "
                           "entries to change the settings."),
      this);
  text2->setWordWrap(true);
  layout->addWidget(text2);

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("list_%1").arg(ind ? 1052 : 1051));
  table_->setColumnCount(4);
  table_->setHorizontalHeaderLabels({QString(), QString::fromStdWString(model_.NameHeader()),
                                     QStringLiteral("Consider"), QStringLiteral("Include")});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table_->setMinimumHeight(300);
  connect(table_, &QTableWidget::cellClicked, this, &BuildListDlg::CellClicked);
  layout->addWidget(table_);

  auto* row = new QHBoxLayout;
  auto* all = Button(1248, QStringLiteral("Consider All"));
  auto* none = Button(1207, QStringLiteral("Consider None"));
  auto* reset = Button(ind ? 1005 : 1076, QStringLiteral("Reset"));
  connect(all, &QPushButton::clicked, this, [this] {
    model_.ConsiderAll();
    Fill();
  });
  connect(none, &QPushButton::clicked, this, [this] {
    model_.ConsiderNone();
    Fill();
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    model_.Reset();
    Fill();
  });
  row->addWidget(all);
  row->addWidget(none);
  row->addWidget(reset);
  row->addStretch();
  layout->addLayout(row);
  AddButtonRow(layout, ind ? 1260 : 1261);
  Fill();
}

void BuildListDlg::Fill() {
  const auto& rows = model_.Rows();
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const BuildListRow& row = rows[r];
    const QStringList cells{QString::number(row.index + 1), QString::fromStdWString(row.name),
                            row.consider != 0 ? QStringLiteral("X") : QString(),
                            row.include != 0 ? QStringLiteral("X") : QString()};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (!row.available) item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
      if (c >= 2) item->setTextAlignment(Qt::AlignCenter);
      table_->setItem(r, c, item);
    }
  }
}

void BuildListDlg::CellClicked(int row, int column) {
  if (column == 2) model_.ClickConsider(row);
  else if (column == 3) model_.ClickInclude(row);
  else return;
  Fill();
}

bool BuildListDlg::Store() {
  SettingsWrite write(project_.markModified);
  model_.Apply(*project_.settings, write);
  return true;
}
