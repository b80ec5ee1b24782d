#pragma once
// The symbol library tree as a Qt item model: one column, the nodes of
// SymbolTreeModel, folders bold with folder icons, symbols with their
// description as tooltip, category and subcategory labels editable.

#include <QAbstractItemModel>

#include "app/dialogs/SymbolTreeModel.h"

class SymbolTreeItems : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit SymbolTreeItems(SymbolTreeModel& tree, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  // Drops are the view's: it asks the tree to move the node, never the model to copy rows.
  bool canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) const override { return true; }
  bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override { return false; }

  SymbolTreeNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const SymbolTreeNode* node) const;

  // Around every change of the tree's shape.
  void BeginChange() { beginResetModel(); }
  void EndChange() { endResetModel(); }

 private:
  SymbolTreeModel& tree_;
};
