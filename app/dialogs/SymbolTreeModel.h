#pragma once
// The Symbol Library pane without its widgets: the tree of categories,
// subcategories and symbols as the pane shows it, and every command of the pane
// (add, properties, rename, new folder, delete, moves and drops, undo and redo,
// add to project, plot, view data).
//
// The shown tree is kept here rather than rebuilt from the library after each
// change, because some edits place a node where a rebuild would not (a new
// subcategory stays below its category's symbols until the next rebuild). Each
// node caches the position of its object in the library; after a change that
// shifts positions the caches are found again by id.
//
// Library changes run under the library lock and mark the library modified. Each
// edit first keeps a snapshot of the whole library for Undo (at most ten); a new
// edit empties Redo, so Redo never throws an edit away.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/ProjectAccess.h"
#include "data/GPPrices.h"
#include "data/SymbolData.h"

struct SymbolLibState;
class SymbolLib;
class GPSettings;

struct SymbolTreeNode {
  enum Kind : std::int32_t { kRoot = -1, kCategory = 0, kSubcategory = 1, kSymbol = 2 };
  std::int32_t kind = kRoot;
  std::int32_t id = 0;
  std::int32_t index = 0;  // position in its library array; found again by id after shifts
  std::wstring text;
  SymbolTreeNode* parent = nullptr;
  std::vector<std::unique_ptr<SymbolTreeNode>> children;

  bool IsFolder() const { return kind != kSymbol; }  // the root included; drawn bold with folder images
  std::int32_t Row() const;                          // position among its parent's children
};

// Commands of the pane (the ids its buttons and context menu send).
namespace symcmd {
inline constexpr int kUndo = 32873;
inline constexpr int kRedo = 32875;
inline constexpr int kAddToLibrary = 1276;
inline constexpr int kNewFolder = 32863;
inline constexpr int kProperties = 1275;
inline constexpr int kDelete = 32871;
inline constexpr int kPlotSymbol = 1279;
inline constexpr int kAddToProject = 1278;
inline constexpr int kViewData = 1082;
inline constexpr int kMoveUp = 32868;
inline constexpr int kMoveDown = 32869;
}  // namespace symcmd

inline constexpr const wchar_t* kSymbolLibraryRootText = L"Symbol Library";
inline constexpr const wchar_t* kNoSymbolDataText =
    L"No data for this symbol. Please select a data file under Data File Name.";

// What the pane reaches outside the library: the project, the symbol properties
// dialog and the windows of the main frame. Missing hooks make their commands do nothing.
struct SymbolTreeHooks {
  std::function<ProjectAccess()> project;
  // The Symbol Properties dialog on copies; true on OK. `settingsChanged` tells
  // whether the settings copy is to be written into the project.
  std::function<bool(SymbolData& symbol, GPSettings& settings, bool newSymbol, bool& settingsChanged)> editSymbol;
  // Appends the prices to the project's charts and opens a chart window for them.
  std::function<void(const GPPrices& prices)> plotSymbol;
  // The View Data window: whether it is open, bring it to the top, load prices into it (creating it).
  std::function<bool()> viewDataOpen;
  std::function<void()> raiseViewData;
  std::function<void(const GPPrices& prices)> loadViewData;
  std::function<void(const std::wstring& text)> addMessage;  // the Messages pane, directly
};

class SymbolTreeModel {
 public:
  static constexpr int kMaxUndo = 10;

  SymbolTreeModel(SymbolLibState& state, SymbolTreeHooks hooks);
  ~SymbolTreeModel();

  // Rebuilds every node from the library (creation, Undo, Redo, outside changes).
  void FillTree();
  // Nodes a change took out of the tree stay alive until the view has let go of
  // them (after its reset); then they are freed here.
  void ReleaseRemovedNodes() { removed_.clear(); }

  const SymbolTreeNode& Root() const { return *root_; }
  SymbolTreeNode* RootNode() { return root_.get(); }
  SymbolTreeNode* Selected() const { return selected_; }
  void Select(SymbolTreeNode* node) { selected_ = node; }

  // The node's label: the folder's name or the symbol's market description.
  static std::wstring SymbolLabel(const SymbolData& symbol);
  // The symbol's tip; empty for folders and the root.
  std::wstring InfoTip(const SymbolTreeNode* node) const;
  const SymbolData* SymbolOf(const SymbolTreeNode* node) const;

  bool IsEnabled(int command) const;
  // The Delete key and the pane's buttons and menu; Properties on a folder and
  // New Folder ask the view to start editing the selected node's label.
  void Run(int command);
  bool TakeEditRequest();  // true once after a command that wants the label edited

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

  void AddToLibrary();
  void Properties();
  // Label editing allowed: categories and subcategories only.
  static bool CanRename(const SymbolTreeNode* node) { return node && (node->kind == 0 || node->kind == 1); }
  // The typed text exactly as typed; none when the edit was cancelled.
  void Rename(SymbolTreeNode* node, const std::optional<std::wstring>& text);
  SymbolTreeNode* NewFolder();
  void Delete();
  void AddToProject();
  void PlotSymbol();
  void ViewData();

  // Moves: `fromCommand` is 1 for Move Up and Move Down, 0 for a drop. The caller
  // keeps the snapshot first (Drop does it itself).
  void MoveItem(SymbolTreeNode* source, SymbolTreeNode* destination, int fromCommand);
  void MoveUp();
  void MoveDown();
  // A drag of `source` let go over `target`; nothing without a target or onto the
  // dragged node itself, and a category never onto its own subcategory nor, with
  // subcategories of its own, onto any subcategory.
  void Drop(SymbolTreeNode* source, SymbolTreeNode* target);

  // Snapshot of the library before an edit; empties Redo.
  void PushUndo();

  // The first symbol of a node in array order (its own for a symbol node), -1 for none.
  std::int32_t FirstSymbolOf(const SymbolTreeNode* node) const;
  void RefreshItemIndexes();
  SymbolTreeNode* FindSymbolItem(std::int32_t symbolId) const;
  SymbolTreeNode* FindFolderItem(std::int32_t kind, std::int32_t id) const;

 private:
  void KeepSnapshot(std::deque<SymbolLib>& list);
  void Restore(std::deque<SymbolLib>& from);
  void FolderIdsOf(const SymbolTreeNode* node, std::int32_t& categoryId, std::int32_t& subcategoryId) const;
  std::unique_ptr<SymbolTreeNode> MakeSymbolNode(std::int32_t index) const;
  // A folder node with its contents as the library holds them now.
  std::unique_ptr<SymbolTreeNode> MakeFolderNode(std::int32_t kind, std::int32_t id) const;
  SymbolTreeNode* InsertNode(SymbolTreeNode* parent, std::size_t position, std::unique_ptr<SymbolTreeNode> node);
  std::unique_ptr<SymbolTreeNode> DetachNode(SymbolTreeNode* node);
  // Where a folder's own symbol nodes begin (after its folder nodes).
  static std::size_t FirstSymbolChild(const SymbolTreeNode* folder);
  static std::size_t FirstSubcategoryChild(const SymbolTreeNode* folder);
  bool Contains(const SymbolTreeNode* ancestor, const SymbolTreeNode* node) const;
  void MoveSymbol(SymbolTreeNode* source, SymbolTreeNode* destination);
  void MoveSubcategory(SymbolTreeNode* source, SymbolTreeNode* destination);
  void MoveCategory(SymbolTreeNode* source, SymbolTreeNode* destination, int fromCommand);
  void AppendToProject(const std::vector<std::int32_t>& symbolIndexes, ProjectAccess& project);

  SymbolLibState& state_;
  SymbolTreeHooks hooks_;
  std::unique_ptr<SymbolTreeNode> root_;
  std::vector<std::unique_ptr<SymbolTreeNode>> removed_;
  SymbolTreeNode* selected_ = nullptr;
  bool editRequested_ = false;
  std::deque<SymbolLib> undo_;  // newest first
  std::deque<SymbolLib> redo_;
  SymbolData lastViewSymbol_;  // the symbol last shown in the View Data window
};
