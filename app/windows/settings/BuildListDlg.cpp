/*
 * Lets the user choose which indicators or order types a build considers or includes. Both kinds
 * share this code: the kind picks the model, the texts and the control ids. Clicks and the three
 * buttons change model_ first and then call Fill, which hands the list a fresh set of items, so
 * the list never holds a choice that the model lacks. Store passes the model's choices on to the
 * project's settings.
 */
#include "app/windows/settings/BuildListDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/SettingsWrite.h"
#include "app/windows/views/ConsiderIncludeCtrl.h"
#include "data/GPSettings.h"

namespace {

BuildListModel MakeModel(BuildListDlg::Kind kind, const ProjectAccess& project) {
  if (kind == BuildListDlg::kIndicators) {
    // Has to run before the model is built, as the model is made from these settings right after.
    RefreshCustomIndicators(*project.settings, *project.buildMarkets);
    return BuildListModel::Indicators(*project.settings);
  }
  return BuildListModel::OrderTypes(*project.settings, *project.buildMarkets);
}

}  // namespace

// The parameter project is moved into project_, so MakeModel reads the member instead. This works
// only while project_ is declared ahead of model_ in the class, because members are initialised in
// declaration order.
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

  list_ = new ConsiderIncludeCtrl(QString::fromStdWString(model_.NameHeader()), true, this);
  list_->setObjectName(QStringLiteral("list_%1").arg(ind ? 1052 : 1051));
  if (!ind) {
    QPalette white = list_->palette();
    white.setColor(QPalette::Base, Qt::white);
    list_->setPalette(white);
  }
  connect(list_, &ConsiderIncludeCtrl::itemCellClicked, this, &BuildListDlg::ItemClicked);
  layout->addWidget(list_, 1);

  auto* row = new QHBoxLayout;
  auto* all = Button(1248, QStringLiteral("Consider All"));
  auto* none = Button(1207, QStringLiteral("Consider None"));
  auto* reset = Button(ind ? 1005 : 1076, QStringLiteral("Reset"));
  // The list is given its own items, so each of these handlers must refill it after changing the
  // model. Reset passes true to Fill, like the first fill at the end of the constructor; the other
  // two pass false.
  connect(all, &QPushButton::clicked, this, [this] {
    model_.ConsiderAll();
    Fill(false);
  });
  connect(none, &QPushButton::clicked, this, [this] {
    model_.ConsiderNone();
    Fill(false);
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    model_.Reset();
    Fill(true);
  });
  row->addWidget(all);
  row->addWidget(none);
  row->addWidget(reset);
  row->addStretch();
  layout->addLayout(row);
  AddButtonRow(layout, ind ? 1260 : 1261);
  Fill(true);
}

void BuildListDlg::Fill(bool reset) {
  std::vector<ConsiderIncludeItem> items;
  // Items keep the order of the model's rows, which ItemClicked relies on: item 4 of the list is
  // row 4 of the model. A nonzero mark becomes true.
  for (const BuildListRow& row : model_.Rows())
    items.push_back({row.name, row.consider != 0, row.include != 0, row.available});
  list_->SetItems(std::move(items), reset);
}

// The list reports the item of the clicked row, which is its place in the model.
void BuildListDlg::ItemClicked(int item, int column) {
  // A click in a column other than 2 or 3 changes nothing and causes no refill.
  if (column == 2) model_.ClickConsider(item);
  else if (column == 3) model_.ClickInclude(item);
  else return;
  Fill(false);
}

bool BuildListDlg::Store() {
  SettingsWrite write(project_.markModified);
  // Apply gets the settings together with a writer that carries the project's markModified hook.
  // No choice of rows is refused here: the result is true in every case.
  model_.Apply(*project_.settings, write);
  return true;
}
