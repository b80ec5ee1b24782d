// Moves of the symbol library tree: drops, Move Up and Move Down all end in
// MoveItem, which changes the library under its lock and rebuilds only the
// nodes that moved.

#include "app/dialogs/SymbolLibState.h"
#include "app/dialogs/SymbolTreeModel.h"

namespace {

// Scans in array order, so "first" means the lowest position in the library array, whatever the
// tree shows.
std::int32_t FirstSubcategoryIndexOf(const SymbolLib& lib, std::int32_t categoryId) {
  for (std::int32_t i = 0; i < lib.Subcategories.count; ++i)
    if (lib.Subcategories[i].CategoryId == categoryId) return i;
  return -1;
}

bool HasSubcategories(const SymbolLib& lib, std::int32_t categoryId) {
  return FirstSubcategoryIndexOf(lib, categoryId) >= 0;
}

// Where a pasted folder goes to become the category's first subcategory: before
// its present first one, or at the end when it has none.
std::int32_t FirstSubcategoryPosition(const SymbolLib& lib, std::int32_t categoryId) {
  const std::int32_t first = FirstSubcategoryIndexOf(lib, categoryId);
  // The result names the element to insert after, so the new folder lands just before the present
  // first one. With the first at 3 it is 2, and with the first at 0 it is -1, the front. A
  // category without subcategories in an array of 5 gives 4, the last element.
  return first >= 0 ? first - 1 : lib.Subcategories.count - 1;
}

}  // namespace

void SymbolTreeModel::MoveItem(SymbolTreeNode* source, SymbolTreeNode* destination, int fromCommand) {
  if (source == nullptr || destination == nullptr || source == destination) return;
  switch (source->kind) {
    case SymbolTreeNode::kSymbol: MoveSymbol(source, destination); break;
    case SymbolTreeNode::kSubcategory: MoveSubcategory(source, destination); break;
    case SymbolTreeNode::kCategory: MoveCategory(source, destination, fromCommand); break;
    default: break;
  }
}

// Takes the symbol out of the library and the tree, then puts it back next to the destination.
// Unlike the folder moves, it reuses the node instead of building a new one.
void SymbolTreeModel::MoveSymbol(SymbolTreeNode* source, SymbolTreeNode* destination) {
  SymbolLibEdit edit(state_);
  SymbolLib& lib = state_.library;
  if (source->index >= lib.Symbols.count) return;
  SymbolData symbol = lib.Symbols[source->index];
  lib.Symbols.RemoveAt(source->index);
  std::unique_ptr<SymbolTreeNode> node = DetachNode(source);
  // The removal shifts later symbols down, so destination->index must be found again before it is
  // used below. Moving symbol 2 onto symbol 5 leaves the destination at 4, and the symbol goes
  // back in right after it, at 5.
  RefreshItemIndexes();

  const std::int32_t e = FirstSymbolOf(destination);
  FolderIdsOf(destination, symbol.CategoryId, symbol.SubcategoryId);
  SymbolTreeNode* placed;
  if (destination->kind == SymbolTreeNode::kSymbol) {
    lib.Symbols.InsertAt(destination->index, symbol);
    placed = InsertNode(destination->parent, static_cast<std::size_t>(destination->Row()) + 1, std::move(node));
  } else if (e >= 0) {
    // InsertAt places behind the given index, so e - 1 puts the symbol ahead of the first one
    // found for the destination. That one was looked up after the removal and so cannot be the
    // moved symbol itself.
    lib.Symbols.InsertAt(e - 1, symbol);
    placed = InsertNode(destination, FirstSymbolChild(destination), std::move(node));
  } else {
    lib.Symbols.Add(symbol);
    placed = InsertNode(destination, destination->children.size(), std::move(node));
  }
  RefreshItemIndexes();
  selected_ = placed;
}

void SymbolTreeModel::MoveSubcategory(SymbolTreeNode* source, SymbolTreeNode* destination) {
  if (destination->kind == SymbolTreeNode::kSymbol) return;
  SymbolLibEdit edit(state_);
  SymbolLib& lib = state_.library;
  const std::int32_t id = source->id;
  SymbolLib part;
  // The part must be filled before the delete, because the paste below takes the folder's contents
  // from it.
  part.ExtractSubcategory(lib, id);
  lib.DeleteSubcategory(id);
  removed_.push_back(DetachNode(source));
  RefreshItemIndexes();

  SymbolTreeNode* placed = nullptr;
  if (destination->kind == SymbolTreeNode::kRoot) {
    lib.PastePart(part, 0, -1);
    // As a category the folder gets a new id, read from CategoryCounter right after the paste; the
    // other branches keep the old id.
    placed = InsertNode(root_.get(), 0, MakeFolderNode(SymbolTreeNode::kCategory, lib.CategoryCounter));
  } else if (destination->kind == SymbolTreeNode::kSubcategory) {
    const std::int32_t categoryId = lib.Subcategories[destination->index].CategoryId;
    lib.PastePart(part, categoryId, destination->index);
    placed = InsertNode(destination->parent, static_cast<std::size_t>(destination->Row()) + 1,
                        MakeFolderNode(SymbolTreeNode::kSubcategory, id));
  } else {
    // The position is worked out after the delete, so a subcategory dropped on its own category is
    // not counted as that category's first one.
    lib.PastePart(part, destination->id, FirstSubcategoryPosition(lib, destination->id));
    placed = InsertNode(destination, FirstSubcategoryChild(destination),
                        MakeFolderNode(SymbolTreeNode::kSubcategory, id));
  }
  RefreshItemIndexes();
  selected_ = placed;
}

void SymbolTreeModel::MoveCategory(SymbolTreeNode* source, SymbolTreeNode* destination, int fromCommand) {
  if (destination->kind == SymbolTreeNode::kSymbol) return;
  SymbolLib& lib = state_.library;
  // Read before the delete, since the choice of branch below still needs the answer once the
  // category is out of the library.
  const bool hasSubcategories = HasSubcategories(lib, source->id);
  // Two folder levels only: a category never goes into itself, nor with its own
  // subcategories below another subcategory.
  if (Contains(source, destination)) return;
  if (destination->kind == SymbolTreeNode::kSubcategory && hasSubcategories) return;

  // The edit begins only after the refusals above, so a refused move does not mark the library
  // modified.
  SymbolLibEdit edit(state_);
  const std::int32_t id = source->id;
  SymbolLib part;
  part.ExtractCategory(lib, id);
  lib.DeleteCategory(id);
  removed_.push_back(DetachNode(source));
  RefreshItemIndexes();

  SymbolTreeNode* placed = nullptr;
  if (destination->kind == SymbolTreeNode::kRoot) {
    lib.InsertCategoryPart(part, -1);
    placed = InsertNode(root_.get(), 0, MakeFolderNode(SymbolTreeNode::kCategory, id));
  } else if (destination->kind == SymbolTreeNode::kCategory && (hasSubcategories || fromCommand == 1)) {
    // A category with subcategories, or one moved by Move Up or Move Down, stays a category and
    // follows the destination. A dropped category without subcategories is nested by the next
    // branch instead.
    lib.InsertCategoryPart(part, destination->index);
    placed = InsertNode(root_.get(), static_cast<std::size_t>(destination->Row()) + 1,
                        MakeFolderNode(SymbolTreeNode::kCategory, id));
  } else if (destination->kind == SymbolTreeNode::kCategory) {
    lib.PastePart(part, destination->id, FirstSubcategoryPosition(lib, destination->id));
    placed = InsertNode(destination, FirstSubcategoryChild(destination),
                        MakeFolderNode(SymbolTreeNode::kSubcategory, lib.SubcategoryCounter));
  } else {
    const std::int32_t categoryId = lib.Subcategories[destination->index].CategoryId;
    lib.PastePart(part, categoryId, destination->index);
    placed = InsertNode(destination->parent, static_cast<std::size_t>(destination->Row()) + 1,
                        MakeFolderNode(SymbolTreeNode::kSubcategory, lib.SubcategoryCounter));
  }
  RefreshItemIndexes();
  selected_ = placed;
}

void SymbolTreeModel::MoveUp() {
  SymbolTreeNode* node = selected_;
  if (node == nullptr || node->kind == SymbolTreeNode::kRoot) return;
  const std::int32_t row = node->Row();
  if (row == 0) return;
  PushUndo();
  // Moves the upper neighbour below the node rather than the node itself: among siblings A, B, C
  // of one kind with C selected, B goes after C, giving A, C, B.
  MoveItem(node->parent->children[static_cast<std::size_t>(row) - 1].get(), node, 1);
}

void SymbolTreeModel::MoveDown() {
  SymbolTreeNode* node = selected_;
  if (node == nullptr || node->kind == SymbolTreeNode::kRoot) return;
  const std::size_t next = static_cast<std::size_t>(node->Row()) + 1;
  if (next >= node->parent->children.size()) return;
  PushUndo();
  MoveItem(node, node->parent->children[next].get(), 1);
}

void SymbolTreeModel::Drop(SymbolTreeNode* source, SymbolTreeNode* target) {
  if (source == nullptr || target == nullptr || source == target || source->kind == SymbolTreeNode::kRoot) return;
  // Repeats the refusals of MoveCategory ahead of PushUndo, so that a forbidden category drop
  // neither adds a snapshot nor empties Redo.
  if (source->kind == SymbolTreeNode::kCategory &&
      (Contains(source, target) ||
       (target->kind == SymbolTreeNode::kSubcategory && HasSubcategories(state_.library, source->id))))
    return;
  PushUndo();
  MoveItem(source, target, 0);
}
