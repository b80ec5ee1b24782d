/*
 * Builds a two-column table from a vector of rows and turns a finished edit into a signal.
 * SetItems copies the rows into items_, has MakeEditor create a widget suited to each row, and
 * hangs it in the second column; the widget's connection later calls Report, which emits the
 * signal. SetItems and Report share filling_, which mutes signals during a refill. The description
 * label looks its text up in items_ by table row, so both must keep the same order.
 */
#include "ui/PropertyList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/WideText.h"

using ui::Q;

namespace ui {

PropertyList::PropertyList(QWidget* parent) : QWidget(parent) {
  table_ = new QTableWidget(0, 2, this);
  table_->setObjectName(QStringLiteral("propertyTable"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells themselves are never edited; values change through the widgets set on column 1.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  description_ = new QLabel(this);
  description_->setObjectName(QStringLiteral("propertyDescription"));
  description_->setWordWrap(true);
  description_->setMinimumHeight(48);
  description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_, 1);
  layout->addWidget(description_);
  // The row is -1 when no cell is current, which clears the description.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    const bool shown = row >= 0 && static_cast<std::size_t>(row) < items_.size();
    description_->setText(shown ? Q(items_[static_cast<std::size_t>(row)].name) + QStringLiteral("\n") +
                                      Q(items_[static_cast<std::size_t>(row)].description)
                                : QString());
  });
}

void PropertyList::Report(int id, const QString& value) {
  if (!filling_) emit propertyChanged(id, value);
}

QWidget* PropertyList::MakeEditor(const PropertyItem& item) {
  // The widgets get no parent here, since setCellWidget takes them over. Handlers capture the id
  // by value because item refers into items_, which the next SetItems overwrites.
  const QString value = Q(item.value);
  const int id = item.id;
  switch (item.editor) {
    case PropertyItem::Editor::ReadOnly: {
      auto* label = new QLabel(value);
      return label;
    }
    case PropertyItem::Editor::Options: {
      auto* combo = new QComboBox;
      for (const std::wstring& option : item.options) combo->addItem(Q(option));
      // The match is exact and case-sensitive: "on" against an option "On" gives -1 and takes the
      // editable branch.
      const int at = combo->findText(value);
      if (at >= 0) {
        combo->setCurrentIndex(at);
      } else {
        combo->setEditable(true);  // a stored value beyond the options shows as it is
        combo->setEditText(value);
      }
      // activated follows a choice by the user, not setCurrentIndex above, so showing the value
      // reports nothing.
      connect(combo, &QComboBox::activated, this, [this, id, combo](int index) { Report(id, combo->itemText(index)); });
      return combo;
    }
    case PropertyItem::Editor::Time: {
      auto* time = new QTimeEdit(QTime::fromString(value, QStringLiteral("HH:mm")));
      time->setDisplayFormat(QStringLiteral("HH:mm"));
      connect(time, &QTimeEdit::editingFinished, this,
              [this, id, time] { Report(id, time->time().toString(QStringLiteral("HH:mm"))); });
      return time;
    }
    case PropertyItem::Editor::File: {
      auto* box = new QWidget;
      auto* edit = new QLineEdit(value, box);
      edit->setObjectName(QStringLiteral("fileName"));
      auto* browse = new QToolButton(box);
      browse->setObjectName(QStringLiteral("browse"));
      browse->setText(QStringLiteral("..."));
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(0);
      row->addWidget(edit, 1);
      row->addWidget(browse);
      // editingFinished comes on Return and again on losing focus. Clearing the modified flag
      // after the first keeps the same text from being reported twice.
      connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
        if (edit->isModified()) Report(id, edit->text());
        edit->setModified(false);
      });
      const PropertyItem copy = item;
      connect(browse, &QToolButton::clicked, this, [this, id, edit, copy] {
        if (!chooseFile_) return;
        const QString chosen = chooseFile_(copy);
        if (chosen.isEmpty()) return;
        // setText leaves the line unmodified, so its editingFinished handler stays silent and the
        // path has to be reported here.
        edit->setText(chosen);
        Report(id, chosen);
      });
      return box;
    }
    default: {
      auto* edit = new QLineEdit(value);
      connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
        if (edit->isModified()) Report(id, edit->text());
        edit->setModified(false);
      });
      return edit;
    }
  }
}

void PropertyList::SetItems(const std::vector<PropertyItem>& items) {
  filling_ = true;
  // Read before the table is cleared, so the selection can be put back.
  const int current = table_->currentRow();
  items_ = items;
  table_->clearContents();
  table_->setRowCount(static_cast<int>(items_.size()));
  for (std::size_t r = 0; r < items_.size(); ++r) {
    const int row = static_cast<int>(r);
    auto* name = new QTableWidgetItem(Q(items_[r].name));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table_->setItem(row, 0, name);
    QWidget* editor = MakeEditor(items_[r]);
    editor->setObjectName(QStringLiteral("property_") + Q(items_[r].name));
    table_->setCellWidget(row, 1, editor);
  }
  table_->resizeColumnToContents(0);
  // The selection returns by position, not by name: row 4 of five is not restored when only three
  // rows remain.
  if (current >= 0 && current < table_->rowCount()) table_->setCurrentCell(current, 0);
  filling_ = false;
}

// Returns null when no row has that name; setCellWidget made the editors descendants of the table,
// so the search finds them.
QWidget* PropertyList::Editor(const QString& name) const {
  return table_->findChild<QWidget*>(QStringLiteral("property_") + name);
}

}  // namespace ui
