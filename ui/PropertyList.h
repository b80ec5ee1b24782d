#pragma once
// A two-column property list ("Property", "Value") with a description area that
// shows the help text of the current row. Rows come from a model as
// PropertyItem; each finished edit is reported by the row's id and new value
// text. The list is refilled as a whole whenever the model's rows change.

#include <QWidget>
#include <functional>
#include <vector>

#include "ui/model/PropertyItem.h"

class QLabel;
class QTableWidget;

namespace ui {

class PropertyList : public QWidget {
  Q_OBJECT
 public:
  explicit PropertyList(QWidget* parent = nullptr);

  void SetItems(const std::vector<PropertyItem>& items);
  const std::vector<PropertyItem>& Items() const { return items_; }
  // The "..." of a file row: the chosen path, or an empty text on Cancel.
  using FileChooser = std::function<QString(const PropertyItem& item)>;
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // The editor widget of a row, named "property_" + the row's name.
  QWidget* Editor(const QString& name) const;

 signals:
  void propertyChanged(int id, const QString& value);

 private:
  QWidget* MakeEditor(const PropertyItem& item);
  void Report(int id, const QString& value);

  std::vector<PropertyItem> items_;
  QTableWidget* table_;
  QLabel* description_;
  FileChooser chooseFile_;
  bool filling_ = false;
};

}  // namespace ui
