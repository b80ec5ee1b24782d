/*
 * Keeps a tree of folder and symbol nodes in step with the shared symbol library and runs the
 * commands on the selected node. Each node holds the id of its record, which stays the same, and
 * the record's index in the library, which shifts when records are inserted or removed and then
 * needs RefreshItemIndexes. Adding, editing, renaming and deleting save a copy of the whole
 * library for undo before they change it, then adjust the affected nodes; undo and redo swap the
 * library and rebuild the tree. Dialogs, the plot and the open project are reached through hooks
 * that may be unset. Naming a folder takes two steps: a command sets editRequested_, the caller
 * collects it with TakeEditRequest, and the new text arrives in Rename.
 */
#include "app/dialogs/SymbolTreeModel.h"

#include <algorithm>
#include <cwctype>

#include "app/dialogs/SymbolLibState.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/DataFolders.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/GenomeTexts.h"
#include "platform/UserPrompts.h"

namespace {

// Searches from the front, so the first of two equal ids wins. Gives -1 when the id is not in the
// library.
std::int32_t SymbolIndexOf(const SymbolLib& lib, std::int32_t id) {
  for (std::int32_t i = 0; i < lib.Symbols.count; ++i)
    if (lib.Symbols[i].SymbolId == id) return i;
  return -1;
}
std::int32_t CategoryIndexOf(const SymbolLib& lib, std::int32_t id) {
  for (std::int32_t i = 0; i < lib.Categories.count; ++i)
    if (lib.Categories[i].Id == id) return i;
  return -1;
}
std::int32_t SubcategoryIndexOf(const SymbolLib& lib, std::int32_t id) {
  for (std::int32_t i = 0; i < lib.Subcategories.count; ++i)
    if (lib.Subcategories[i].Id == id) return i;
  return -1;
}

// Lowered so that "ES.CSV" compares equal to "csv". A path without a dot gives an empty text.
std::wstring ExtensionOf(const std::wstring& path) {
  const auto dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return {};
  std::wstring ext = path.substr(dot + 1);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  return ext;
}

// Cuts at the last dot only: "es.5min.txt" becomes "es.5min".
std::wstring WithoutLastExtension(const std::wstring& name) {
  const auto dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// Visits a node before its children, starting with the given node itself. The visitor must not add
// or remove children, because the loop is walking that same vector.
void ForEachNode(SymbolTreeNode* node, const std::function<void(SymbolTreeNode*)>& visit) {
  visit(node);
  for (auto& child : node->children) ForEachNode(child.get(), visit);
}

}  // namespace

// Found by searching the parent's children, so it is correct after each insert or removal without
// being stored. The root has no parent and counts as row 0.
std::int32_t SymbolTreeNode::Row() const {
  if (parent == nullptr) return 0;
  for (std::size_t i = 0; i < parent->children.size(); ++i)
    if (parent->children[i].get() == this) return static_cast<std::int32_t>(i);
  return 0;
}

// Building the tree here means root_ is set before any other method runs, and they use it without
// testing for null.
SymbolTreeModel::SymbolTreeModel(SymbolLibState& state, SymbolTreeHooks hooks)
    : state_(state), hooks_(std::move(hooks)) {
  FillTree();
}

SymbolTreeModel::~SymbolTreeModel() = default;

std::wstring SymbolTreeModel::SymbolLabel(const SymbolData& symbol) {
  return MarketDescription(symbol.SymbolType, symbol.Symbol, symbol.FileBarType, symbol.FileBarSize, 20);
}

// The index must be a valid position in Symbols. The node comes back without a parent; whoever
// puts it in the tree sets that link.
std::unique_ptr<SymbolTreeNode> SymbolTreeModel::MakeSymbolNode(std::int32_t index) const {
  auto node = std::make_unique<SymbolTreeNode>();
  const SymbolData& symbol = state_.library.Symbols[index];
  node->kind = SymbolTreeNode::kSymbol;
  node->id = symbol.SymbolId;
  node->index = index;
  node->text = SymbolLabel(symbol);
  return node;
}

// Builds a folder with everything below it, detached from the tree. A category calls this again
// for each of its subcategories, so the recursion goes one level deep.
std::unique_ptr<SymbolTreeNode> SymbolTreeModel::MakeFolderNode(std::int32_t kind, std::int32_t id) const {
  const SymbolLib& lib = state_.library;
  auto node = std::make_unique<SymbolTreeNode>();
  node->kind = kind;
  node->id = id;
  auto adopt = [](SymbolTreeNode* parent, std::unique_ptr<SymbolTreeNode> child) {
    child->parent = parent;
    parent->children.push_back(std::move(child));
  };
  if (kind == SymbolTreeNode::kSubcategory) {
    // An id that is not found falls back to record 0, so callers should pass ids known to exist.
    // FillTree takes them from the library itself, and NewFolder looks the new id up first.
    node->index = std::max(SubcategoryIndexOf(lib, id), 0);
    const SymSub& sub = lib.Subcategories[node->index];
    node->text = sub.Name;
    for (std::int32_t i = 0; i < lib.Symbols.count; ++i)
      if (lib.Symbols[i].CategoryId == sub.CategoryId && lib.Symbols[i].SubcategoryId == id)
        adopt(node.get(), MakeSymbolNode(i));
    return node;
  }
  node->index = std::max(CategoryIndexOf(lib, id), 0);
  node->text = lib.Categories[node->index].Name;
  // A freshly built category lists its subfolders ahead of its own symbols.
  for (const SymSub& sub : lib.Subcategories)
    if (sub.CategoryId == id) adopt(node.get(), MakeFolderNode(SymbolTreeNode::kSubcategory, sub.Id));
  // SubcategoryId 0 means the symbol lies directly in the category. Those with another value were
  // already placed by the subcategory's own node, so no symbol appears twice.
  for (std::int32_t i = 0; i < lib.Symbols.count; ++i)
    if (lib.Symbols[i].CategoryId == id && lib.Symbols[i].SubcategoryId == 0) adopt(node.get(), MakeSymbolNode(i));
  return node;
}

// Rebuilds the whole tree from the library while holding its lock, so the records can't be swapped
// by another holder of that lock halfway through.
void SymbolTreeModel::FillTree() {
  platform::EventLock held(state_.lock);
  const SymbolLib& lib = state_.library;
  // The old tree is set aside rather than destroyed, so node pointers still held elsewhere don't
  // dangle at once.
  if (root_) removed_.push_back(std::move(root_));
  root_ = std::make_unique<SymbolTreeNode>();
  root_->text = kSymbolLibraryRootText;
  for (const SymCat& category : lib.Categories)
    InsertNode(root_.get(), root_->children.size(), MakeFolderNode(SymbolTreeNode::kCategory, category.Id));
  // Symbols with both folder ids at 0 belong to no folder and go directly under the root, after
  // the categories.
  for (std::int32_t i = 0; i < lib.Symbols.count; ++i)
    if (lib.Symbols[i].CategoryId == 0 && lib.Symbols[i].SubcategoryId == 0)
      InsertNode(root_.get(), root_->children.size(), MakeSymbolNode(i));
  // The old selection pointed into the tree that was just set aside.
  selected_ = nullptr;
}

// The parent takes ownership, and the returned pointer is for the caller's use. A position past
// the end is pulled back to the end, which lets callers pass the child count to append. Nodes are
// held by pointer, so the others keep their addresses when the vector grows.
SymbolTreeNode* SymbolTreeModel::InsertNode(SymbolTreeNode* parent, std::size_t position,
                                            std::unique_ptr<SymbolTreeNode> node) {
  node->parent = parent;
  position = std::min(position, parent->children.size());
  SymbolTreeNode* raw = node.get();
  parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
  return raw;
}

// Takes a node and all below it out of the tree and hands ownership to the caller. The node must
// have a parent, so the root can't be passed.
std::unique_ptr<SymbolTreeNode> SymbolTreeModel::DetachNode(SymbolTreeNode* node) {
  // Must run while the parent links are intact. The selection is also dropped when it lies deeper
  // inside the detached folder.
  if (Contains(node, selected_)) selected_ = nullptr;
  SymbolTreeNode* parent = node->parent;
  auto& siblings = parent->children;
  const auto at = siblings.begin() + node->Row();
  // Moved out before the erase, which would otherwise destroy the node and its children.
  std::unique_ptr<SymbolTreeNode> owned = std::move(*at);
  siblings.erase(at);
  owned->parent = nullptr;
  return owned;
}

// With no symbol among the children this gives the child count, which InsertNode treats as
// "append".
std::size_t SymbolTreeModel::FirstSymbolChild(const SymbolTreeNode* folder) {
  for (std::size_t i = 0; i < folder->children.size(); ++i)
    if (folder->children[i]->kind == SymbolTreeNode::kSymbol) return i;
  return folder->children.size();
}

std::size_t SymbolTreeModel::FirstSubcategoryChild(const SymbolTreeNode* folder) {
  for (std::size_t i = 0; i < folder->children.size(); ++i)
    if (folder->children[i]->kind == SymbolTreeNode::kSubcategory) return i;
  return folder->children.size();
}

// Climbs from the node towards the root. A node contains itself, and a null node is contained in
// nothing.
bool SymbolTreeModel::Contains(const SymbolTreeNode* ancestor, const SymbolTreeNode* node) const {
  for (; node != nullptr; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// Looks each node's record up again by id. If the record at index 2 is removed, the one at 3 moves
// to 2 and its node must follow, or later commands would act on the wrong record. A node whose id
// is gone keeps its old index.
void SymbolTreeModel::RefreshItemIndexes() {
  const SymbolLib& lib = state_.library;
  ForEachNode(root_.get(), [&lib](SymbolTreeNode* node) {
    std::int32_t found = -1;
    if (node->kind == SymbolTreeNode::kSymbol) found = SymbolIndexOf(lib, node->id);
    if (node->kind == SymbolTreeNode::kCategory) found = CategoryIndexOf(lib, node->id);
    if (node->kind == SymbolTreeNode::kSubcategory) found = SubcategoryIndexOf(lib, node->id);
    if (found >= 0) node->index = found;
  });
}

SymbolTreeNode* SymbolTreeModel::FindSymbolItem(std::int32_t symbolId) const {
  return FindFolderItem(SymbolTreeNode::kSymbol, symbolId);
}

// The kind must match as well as the id, because symbols, categories and subcategories are
// numbered by separate counters and can share a number. The walk does not stop early; the first
// match is kept.
SymbolTreeNode* SymbolTreeModel::FindFolderItem(std::int32_t kind, std::int32_t id) const {
  SymbolTreeNode* found = nullptr;
  ForEachNode(root_.get(), [&](SymbolTreeNode* node) {
    if (found == nullptr && node->kind == kind && node->id == id) found = node;
  });
  return found;
}

// Gives null for no node, for a folder and for an index outside the library. The result points
// into the live library, so take a copy before changing records.
const SymbolData* SymbolTreeModel::SymbolOf(const SymbolTreeNode* node) const {
  if (node == nullptr || node->kind != SymbolTreeNode::kSymbol) return nullptr;
  if (node->index < 0 || node->index >= state_.library.Symbols.count) return nullptr;
  return &state_.library.Symbols[node->index];
}

std::wstring SymbolTreeModel::InfoTip(const SymbolTreeNode* node) const {
  const SymbolData* symbol = SymbolOf(node);
  return symbol != nullptr ? symbol->Description : std::wstring();
}

// For a symbol node this is its own index, for a folder the first matching record in library
// order. A category also matches symbols inside its subfolders, while the root matches just those
// in no folder. Gives -1 when there is none.
std::int32_t SymbolTreeModel::FirstSymbolOf(const SymbolTreeNode* node) const {
  if (node == nullptr) return -1;
  const SymbolLib& lib = state_.library;
  if (node->kind == SymbolTreeNode::kSymbol) return node->index;
  for (std::int32_t i = 0; i < lib.Symbols.count; ++i) {
    const SymbolData& s = lib.Symbols[i];
    if (node->kind == SymbolTreeNode::kRoot && s.CategoryId == 0 && s.SubcategoryId == 0) return i;
    if (node->kind == SymbolTreeNode::kCategory && s.CategoryId == node->id) return i;
    if (node->kind == SymbolTreeNode::kSubcategory && s.SubcategoryId == node->id) return i;
  }
  return -1;
}

// Tells where a new symbol belongs when added at this node. A symbol in subcategory 7 of category
// 2 gives 2 and 7, category 2 itself gives 2 and 0, and the root gives 0 and 0. The node must not
// be null.
void SymbolTreeModel::FolderIdsOf(const SymbolTreeNode* node, std::int32_t& categoryId,
                                  std::int32_t& subcategoryId) const {
  categoryId = subcategoryId = 0;
  const SymbolLib& lib = state_.library;
  switch (node->kind) {
    case SymbolTreeNode::kSymbol:
      categoryId = lib.Symbols[node->index].CategoryId;
      subcategoryId = lib.Symbols[node->index].SubcategoryId;
      break;
    case SymbolTreeNode::kSubcategory:
      categoryId = lib.Subcategories[node->index].CategoryId;
      subcategoryId = node->id;
      break;
    case SymbolTreeNode::kCategory:
      categoryId = node->id;
      break;
    default:
      break;
  }
}

// ---- Snapshots ----

void SymbolTreeModel::KeepSnapshot(std::deque<SymbolLib>& list) {
  // The newest copy sits at the front, so trimming from the back drops the oldest.
  list.push_front(state_.library);
  while (list.size() > static_cast<std::size_t>(kMaxUndo)) list.pop_back();
}

// Call this before changing the library, since it copies the present state. The redo list is
// cleared because its states do not contain the edit about to be made.
void SymbolTreeModel::PushUndo() {
  KeepSnapshot(undo_);
  redo_.clear();
}

void SymbolTreeModel::Restore(std::deque<SymbolLib>& from) {
  {
    // The inner block ends the edit before FillTree takes the library lock. The list must not be
    // empty, which Undo and Redo check.
    SymbolLibEdit edit(state_);
    state_.library = std::move(from.front());
    from.pop_front();
  }
  FillTree();
}

void SymbolTreeModel::Undo() {
  if (undo_.empty()) return;
  // The present state has to be saved before Restore overwrites it, otherwise there would be
  // nothing to redo.
  KeepSnapshot(redo_);
  Restore(undo_);
}

void SymbolTreeModel::Redo() {
  if (redo_.empty()) return;
  // PushUndo can't be used here: it clears redo_, the very list Restore is about to read from.
  KeepSnapshot(undo_);
  Restore(redo_);
}

// ---- Commands ----

bool SymbolTreeModel::IsEnabled(int command) const {
  const SymbolTreeNode* node = selected_;
  const bool notRoot = node != nullptr && node->kind != SymbolTreeNode::kRoot;
  // The hook is tested first because calling an empty std::function throws.
  const bool projectOpen = hooks_.project && hooks_.project().IsOpen();
  switch (command) {
    case symcmd::kUndo: return CanUndo();
    case symcmd::kRedo: return CanRedo();
    case symcmd::kAddToLibrary: return node != nullptr;
    case symcmd::kNewFolder: return node != nullptr && node->IsFolder();
    case symcmd::kProperties:
    case symcmd::kDelete:
    case symcmd::kMoveUp:
    case symcmd::kMoveDown: return notRoot;
    case symcmd::kPlotSymbol: return projectOpen && node != nullptr && node->kind == SymbolTreeNode::kSymbol;
    case symcmd::kAddToProject: return projectOpen && node != nullptr;
    case symcmd::kViewData: return node != nullptr && node->kind == SymbolTreeNode::kSymbol;
    default: return false;
  }
}

// Does not ask IsEnabled, so handlers such as Delete and ViewData test the selection themselves.
void SymbolTreeModel::Run(int command) {
  switch (command) {
    case symcmd::kUndo: Undo(); break;
    case symcmd::kRedo: Redo(); break;
    case symcmd::kAddToLibrary: AddToLibrary(); break;
    case symcmd::kNewFolder: NewFolder(); break;
    case symcmd::kProperties: Properties(); break;
    case symcmd::kDelete: Delete(); break;
    case symcmd::kPlotSymbol: PlotSymbol(); break;
    case symcmd::kAddToProject: AddToProject(); break;
    case symcmd::kViewData: ViewData(); break;
    case symcmd::kMoveUp: MoveUp(); break;
    case symcmd::kMoveDown: MoveDown(); break;
    default: break;
  }
}

// Reading the request clears it, so one command starts one text edit.
bool SymbolTreeModel::TakeEditRequest() {
  const bool requested = editRequested_;
  editRequested_ = false;
  return requested;
}

// Adds a symbol in stages: pick a file, edit the record, then change the library and the tree.
// Leaving at either dialog happens before PushUndo, so it adds no undo step. Without a selection
// the root is the target.
void SymbolTreeModel::AddToLibrary() {
  SymbolTreeNode* target = selected_ != nullptr ? selected_ : root_.get();
  SymbolData record;
  const std::int32_t b = FirstSymbolOf(target);
  // The new record starts as a copy of the symbol at or first under the target and so inherits its
  // other properties. Name, description, file and ids are replaced below.
  if (b >= 0) record = state_.library.Symbols[b];

  platform::FileDialogRequest request;
  request.title = L"Select Symbol File";
  request.defaultExtension = L"txt";
  request.fileName = record.FileName;
  // The filter that matches the record's file comes first, so the dialog shows it.
  request.filter = ExtensionOf(record.FileName) == L"csv"
                       ? L"Comma Separated Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"
                       : L"Text Files (*.txt)|*.txt|Comma Separated Files (*.csv)|*.csv|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty() || chosen.front().empty()) return;
  const std::wstring path = chosen.front();
  const std::wstring bare = AddDataFolder(path, DataFolderList);
  // The file name without its extension becomes the symbol: "ES.txt" gives "ES". The user can
  // still change it in the next dialog.
  record.Symbol = WithoutLastExtension(bare);
  record.Description = record.Symbol;
  record.FileName = path;

  ProjectAccess project = hooks_.project ? hooks_.project() : ProjectAccess();
  GPSettings settings;
  // The dialog works on a copy of the project settings, or on default ones when no project is
  // open; those are then discarded.
  if (project.IsOpen()) settings = *project.settings;
  bool settingsChanged = false;
  if (!hooks_.editSymbol || !hooks_.editSymbol(record, settings, true, settingsChanged)) return;
  // Project settings are not part of the undo snapshots, so undoing the added symbol does not
  // bring the old settings back.
  if (settingsChanged && project.IsOpen()) {
    *project.settings = settings;
    if (project.markModified) project.markModified();
  }

  std::int32_t categoryId = 0, subcategoryId = 0;
  // Read before the insert, while the target's index still points at its own record.
  FolderIdsOf(target, categoryId, subcategoryId);
  PushUndo();
  std::int32_t index = -1;
  {
    SymbolLibEdit edit(state_);
    SymbolLib& lib = state_.library;
    // Incremented first, so a counter at 12 gives the new symbol id 13 and leaves 13 as the last
    // number used.
    record.SymbolId = ++lib.SymbolCounter;
    record.CategoryId = categoryId;
    record.SubcategoryId = subcategoryId;
    if (b < 0) {
      lib.Symbols.Add(record);
      index = lib.Symbols.count - 1;
    } else {
      index = lib.Symbols.InsertAt(target->kind == SymbolTreeNode::kSymbol ? b : b - 1, record);
    }
    // The record is read back by id to confirm that it landed at this index. If it did not, the
    // tree is left as it was.
    if (index < 0 || index >= lib.Symbols.count || lib.Symbols[index].SymbolId != record.SymbolId) return;
    // Records behind the new one have moved, so the existing nodes need their new indexes before
    // anything else uses them.
    RefreshItemIndexes();
  }
  auto node = MakeSymbolNode(index);
  SymbolTreeNode* added;
  // A selected symbol gets the new one right below it. A folder gets it ahead of its first own
  // symbol, or at the end when nothing was found under it.
  if (target->kind == SymbolTreeNode::kSymbol)
    added = InsertNode(target->parent, static_cast<std::size_t>(target->Row()) + 1, std::move(node));
  else if (b >= 0)
    added = InsertNode(target, FirstSymbolChild(target), std::move(node));
  else
    added = InsertNode(target, target->children.size(), std::move(node));
  selected_ = added;
}

void SymbolTreeModel::Properties() {
  SymbolTreeNode* node = selected_;
  if (node == nullptr || node->kind == SymbolTreeNode::kRoot) return;
  // Folders have no dialog; their one editable property is the name, which is edited in the tree.
  if (node->IsFolder()) {
    editRequested_ = true;
    return;
  }
  if (!hooks_.editSymbol || SymbolOf(node) == nullptr) return;
  // The dialog edits a copy, so cancelling leaves the library record untouched.
  SymbolData record = *SymbolOf(node);
  ProjectAccess project = hooks_.project ? hooks_.project() : ProjectAccess();
  GPSettings settings;
  if (project.IsOpen()) settings = *project.settings;
  bool settingsChanged = false;
  if (!hooks_.editSymbol(record, settings, false, settingsChanged)) return;
  {
    SymbolLibEdit edit(state_);
    PushUndo();
    // The index is tested again against the current count because the dialog has run since it was
    // last checked.
    if (node->index < state_.library.Symbols.count) state_.library.Symbols[node->index] = record;
  }
  if (settingsChanged && project.IsOpen()) {
    *project.settings = settings;
    if (project.markModified) project.markModified();
  }
  // The label is made from the symbol, its type and its bar settings, all of which the dialog may
  // have changed. No record moved, so the indexes stay as they are.
  node->text = SymbolLabel(record);
}

// Takes the text the user typed into the tree. No text at all means there is nothing to store.
void SymbolTreeModel::Rename(SymbolTreeNode* node, const std::optional<std::wstring>& text) {
  if (!text || !CanRename(node)) return;
  node->text = *text;
  SymbolLib& lib = state_.library;
  std::wstring* stored = nullptr;
  if (node->kind == SymbolTreeNode::kCategory && node->index < lib.Categories.count)
    stored = &lib.Categories[node->index].Name;
  if (node->kind == SymbolTreeNode::kSubcategory && node->index < lib.Subcategories.count)
    stored = &lib.Subcategories[node->index].Name;
  // Typing the same name again stops here and so leaves no empty undo step.
  if (stored == nullptr || *stored == *text) return;
  SymbolLibEdit edit(state_);
  // Copying the library does not move its records, so the pointer to the stored name is still good
  // afterwards.
  PushUndo();
  *stored = *text;
}

// What is created depends on the selection: under the root a category, under a category a
// subcategory at the end, and on a subcategory a sibling right after it. A symbol can't hold a
// folder, so nothing happens then.
SymbolTreeNode* SymbolTreeModel::NewFolder() {
  SymbolTreeNode* node = selected_;
  if (node == nullptr || !node->IsFolder()) return nullptr;
  PushUndo();
  SymbolTreeNode* added = nullptr;
  {
    SymbolLibEdit edit(state_);
    SymbolLib& lib = state_.library;
    if (node->kind == SymbolTreeNode::kRoot) {
      // Counting up first means a counter at 0 hands out 1. That matters because 0 in a symbol's
      // CategoryId stands for "no folder". The blank name is a placeholder until the user types
      // one.
      SymCat category{++lib.CategoryCounter, L" "};
      lib.Categories.Add(category);
      if (CategoryIndexOf(lib, category.Id) < 0) return nullptr;
      added = InsertNode(root_.get(), root_->children.size(), MakeFolderNode(SymbolTreeNode::kCategory, category.Id));
    } else {
      SymSub sub;
      sub.Id = ++lib.SubcategoryCounter;
      sub.Name = L" ";
      if (node->kind == SymbolTreeNode::kCategory) {
        sub.CategoryId = node->id;
        lib.Subcategories.Add(sub);
      } else {
        // A sibling shares the selected subcategory's parent category, which is read before the
        // insert shifts the records.
        sub.CategoryId = lib.Subcategories[node->index].CategoryId;
        lib.Subcategories.InsertAt(node->index, sub);
      }
      if (SubcategoryIndexOf(lib, sub.Id) < 0) return nullptr;
      // Must come before the folder node is built and placed, as inserting a subcategory moves the
      // ones behind it.
      RefreshItemIndexes();
      auto folder = MakeFolderNode(SymbolTreeNode::kSubcategory, sub.Id);
      added = node->kind == SymbolTreeNode::kCategory
                  ? InsertNode(node, node->children.size(), std::move(folder))
                  : InsertNode(node->parent, static_cast<std::size_t>(node->Row()) + 1, std::move(folder));
    }
  }
  // Selecting the new folder and asking for an edit lets the user type its name straight away.
  selected_ = added;
  editRequested_ = true;
  return added;
}

void SymbolTreeModel::Delete() {
  SymbolTreeNode* node = selected_;
  if (node == nullptr || node->kind == SymbolTreeNode::kRoot) return;
  const wchar_t* question = node->kind == SymbolTreeNode::kSymbol
                                ? L"Delete selected symbol from library?"
                                : L"Delete selected folder and all its contents from library?";
  if (platform::ShowMessageBox(L"Delete From Library", question, platform::kMbYesNo, platform::kMbIconQuestion) !=
      platform::kIdYes)
    return;
  // Taken after the user has confirmed and before anything is removed, so Undo can bring back a
  // folder with its contents.
  PushUndo();
  SymbolLibEdit edit(state_);
  SymbolLib& lib = state_.library;
  if (node->kind == SymbolTreeNode::kSymbol && node->index < lib.Symbols.count) lib.Symbols.RemoveAt(node->index);
  if (node->kind == SymbolTreeNode::kCategory) lib.DeleteCategory(node->id);
  if (node->kind == SymbolTreeNode::kSubcategory) lib.DeleteSubcategory(node->id);
  // The node is kept in removed_ instead of being destroyed, so pointers to it remain usable.
  // Detaching also clears the selection.
  removed_.push_back(DetachNode(node));
  // The removed records have left gaps that later ones moved into, so the remaining nodes look up
  // their new positions.
  RefreshItemIndexes();
}

// Offers each symbol to the build set and then to the evaluation set. A missing set is skipped,
// and the indexes must be valid positions in the library.
void SymbolTreeModel::AppendToProject(const std::vector<std::int32_t>& symbolIndexes, ProjectAccess& project) {
  const SymbolLib& lib = state_.library;
  for (GPMarkets* markets : {project.buildMarkets, project.evalMarkets}) {
    if (markets == nullptr) continue;
    const wchar_t* set = markets == project.buildMarkets ? L" added to build set." : L" added to evaluation set.";
    for (std::int32_t i : symbolIndexes) {
      const SymbolData& symbol = lib.Symbols[i];
      // A negative result means the set did not take the symbol; it is then neither included nor
      // reported, and the loop goes on to the next one.
      if (markets->AppendSymbol(symbol) < 0) continue;
      // Included markets are listed by position, and the one just appended is the last: with 5
      // markets it is position 4.
      markets->included.Add(markets->markets.count - 1);
      if (project.markModified) project.markModified();
      PostOutputMessage(L"Symbol " + symbol.Symbol + set, 1);
    }
  }
}

void SymbolTreeModel::AddToProject() {
  SymbolTreeNode* node = selected_;
  ProjectAccess project = hooks_.project ? hooks_.project() : ProjectAccess();
  if (node == nullptr || !project.IsOpen()) return;
  const SymbolLib& lib = state_.library;
  std::vector<std::int32_t> picked;
  // Adding the whole library is the one case that asks first, since it can touch many markets at
  // once.
  if (node->kind == SymbolTreeNode::kRoot) {
    if (platform::ShowMessageBox(L"Add Symbols to Project",
                                 L"Are you sure you want to add all symbols in the library to the build and "
                                 L"evaluation sets?",
                                 platform::kMbYesNo, platform::kMbIconQuestion) != platform::kIdYes)
      return;
    for (std::int32_t i = 0; i < lib.Symbols.count; ++i) picked.push_back(i);
  } else if (node->kind == SymbolTreeNode::kSymbol) {
    if (node->index < lib.Symbols.count) picked.push_back(node->index);
  } else {
    for (std::int32_t i = 0; i < lib.Symbols.count; ++i) {
      const SymbolData& s = lib.Symbols[i];
      // A category also picks up the symbols in its subfolders, because they carry its id in
      // CategoryId as well.
      if ((node->kind == SymbolTreeNode::kCategory && s.CategoryId == node->id) ||
          (node->kind == SymbolTreeNode::kSubcategory && s.SubcategoryId == node->id))
        picked.push_back(i);
    }
  }
  AppendToProject(picked, project);
}

void SymbolTreeModel::PlotSymbol() {
  const SymbolData* symbol = SymbolOf(selected_);
  ProjectAccess project = hooks_.project ? hooks_.project() : ProjectAccess();
  if (symbol == nullptr || !project.IsOpen()) return;
  // Equity curves and custom indicators are not price data, so they are turned away before a price
  // object is built for the plot.
  if (symbol->SymbolType == kSymbolEquityCurve || symbol->SymbolType == kSymbolCustomIndicator) {
    platform::ShowMessageBox(L"Plot Symbol", L"Only symbols for price data can be plotted.", platform::kMbOk,
                             platform::kMbIconExclamation);
    return;
  }
  if (hooks_.plotSymbol) hooks_.plotSymbol(GPPrices(*symbol));
  if (project.markModified) project.markModified();
}

void SymbolTreeModel::ViewData() {
  const SymbolData* symbol = SymbolOf(selected_);
  if (symbol == nullptr) return;
  if (symbol->FileName.empty()) {
    PostOutputMessage(kNoSymbolDataText, 1);
    return;
  }
  const GPPrices prices(*symbol);
  // When the view is open and already shows this symbol it is just brought to the front, which
  // saves reading the file again.
  if (hooks_.viewDataOpen && hooks_.viewDataOpen() && lastViewSymbol_ == prices.symbol) {
    if (hooks_.raiseViewData) hooks_.raiseViewData();
    return;
  }
  // Shown before the load, which can take a while on a large file.
  if (hooks_.addMessage) hooks_.addMessage(L"Reading symbol file. Please wait...");
  if (hooks_.loadViewData) hooks_.loadViewData(prices);
  // Remembered for the comparison above the next time data is viewed.
  lastViewSymbol_ = *symbol;
  PostOutputMessage(L"Done reading symbol file.", 1);
}
