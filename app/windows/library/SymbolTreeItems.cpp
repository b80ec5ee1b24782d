/*
 * Presents the symbol tree to Qt views without copying it: a valid index carries a pointer to its
 * SymbolTreeNode, and text, tips and flags are read from that node on demand. The single root node
 * is row 0 under Qt's invalid index. Rows and pointers go stale when the tree's shape changes, so
 * such changes must lie between BeginChange and EndChange.
 */
#include "app/windows/library/SymbolTreeItems.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

#include "ui/WideText.h"

using ui::Q;

SymbolTreeItems::SymbolTreeItems(SymbolTreeModel& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {}

SymbolTreeNode* SymbolTreeItems::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<SymbolTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex SymbolTreeItems::IndexOf(const SymbolTreeNode* node) const {
  // Null gives the invalid index, which is how parent() reports a node with nothing above it.
  if (node == nullptr) return {};
  return createIndex(node->Row(), 0, const_cast<SymbolTreeNode*>(node));
}

QModelIndex SymbolTreeItems::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) return row == 0 ? IndexOf(tree_.RootNode()) : QModelIndex();
  SymbolTreeNode* node = NodeOf(parent);
  // Negative rows were turned away above, so the cast cannot wrap to a huge number. With three
  // children, row 2 is the last valid one and row 3 gives an invalid index.
  if (static_cast<std::size_t>(row) >= node->children.size()) return {};
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex SymbolTreeItems::parent(const QModelIndex& child) const {
  const SymbolTreeNode* node = NodeOf(child);
  return node != nullptr ? IndexOf(node->parent) : QModelIndex();
}

int SymbolTreeItems::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return 1;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int SymbolTreeItems::columnCount(const QModelIndex&) const { return 1; }

QVariant SymbolTreeItems::data(const QModelIndex& index, int role) const {
  const SymbolTreeNode* node = NodeOf(index);
  if (node == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Q(node->text);
    case Qt::ToolTipRole: {
      const std::wstring tip = tree_.InfoTip(node);
      return tip.empty() ? QVariant() : QVariant(Q(tip));
    }
    case Qt::FontRole: {
      QFont font = QApplication::font();
      font.setBold(node->IsFolder());
      return font;
    }
    case Qt::DecorationRole:
      return QApplication::style()->standardIcon(node->IsFolder() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    default: return {};
  }
}

bool SymbolTreeItems::setData(const QModelIndex& index, const QVariant& value, int role) {
  SymbolTreeNode* node = NodeOf(index);
  if (role != Qt::EditRole || !SymbolTreeModel::CanRename(node)) return false;
  tree_.Rename(node, value.toString().toStdWString());
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags SymbolTreeItems::flags(const QModelIndex& index) const {
  const SymbolTreeNode* node = NodeOf(index);
  // The empty area of the view has no node but still takes drops.
  if (node == nullptr) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (node->kind != SymbolTreeNode::kRoot) flags |= Qt::ItemIsDragEnabled;
  // setData applies the same CanRename test, so the view offers an editor just for labels whose
  // change will be accepted.
  if (SymbolTreeModel::CanRename(node)) flags |= Qt::ItemIsEditable;
  return flags;
}
