/*
 * Tests the tree of the symbol library on a small fixed library. A SymbolTreeModel edits the
 * SymbolLibState it was given, so the tests look at both sides: Shape prints the nodes as one line
 * of text, ExpectConsistent compares them with the library's arrays, and LibraryShape builds a
 * second tree from the library alone. Commands act on the selected node, while Drop and Rename are
 * handed their nodes. Whenever a test replaces the library it builds a new model, because nodes
 * remember positions in the old arrays. Message boxes, file dialogs and the surrounding program
 * are replaced by handlers and hooks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/dialogs/SymbolLibState.h"
#include "app/dialogs/SymbolTreeModel.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/UserPrompts.h"

namespace {

// A category of 0 places the symbol at the root, and a subcategory of 0 places it directly in its
// category. The description is derived from the name so that the info tip can be checked.
SymbolData Symbol(const std::wstring& name, std::int32_t id, std::int32_t category, std::int32_t sub,
                  std::int32_t type = kSymbolStock) {
  SymbolData s;
  s.Symbol = name;
  s.Description = name + L" desc";
  s.SymbolId = id;
  s.CategoryId = category;
  s.SubcategoryId = sub;
  s.SymbolType = type;
  return s;
}

// A[A1[a1 a2] a3] B[b1] C[C1[] ] r1: two categories with symbols, one empty subcategory.
SymbolLib Fixture() {
  SymbolLib lib;
  lib.Categories.Add(SymCat{1, L"A"});
  lib.Categories.Add(SymCat{2, L"B"});
  lib.Categories.Add(SymCat{3, L"C"});
  // The category id comes first and the folder's own id second: C1 is subcategory 2 of category 3.
  lib.Subcategories.Add(SymSub{1, 1, L"A1"});
  lib.Subcategories.Add(SymSub{3, 2, L"C1"});
  // The array order differs from the tree on purpose: r1 is second and a2 last. Filling the tree
  // has to sort symbols into folders while keeping array order inside each folder.
  lib.Symbols.Add(Symbol(L"a1", 1, 1, 1));
  lib.Symbols.Add(Symbol(L"r1", 2, 0, 0));
  lib.Symbols.Add(Symbol(L"a3", 3, 1, 0));
  lib.Symbols.Add(Symbol(L"b1", 4, 2, 0));
  lib.Symbols.Add(Symbol(L"a2", 5, 1, 1));
  // The counters hold the last id given out, so the next new category is 4, the next subcategory 3
  // and the next symbol 6.
  lib.CategoryCounter = 3;
  lib.SubcategoryCounter = 2;
  lib.SymbolCounter = 5;
  return lib;
}

// The tree as "Symbol Library[A[A1[a1 a2] a3] B[b1] ...]", symbols by their symbol text.
std::wstring Shape(const SymbolTreeModel& model, const SymbolTreeNode& node) {
  // A symbol's text is fetched through SymbolOf and not from the node, so a node that points at
  // the wrong symbol shows up in the printed shape.
  std::wstring text = node.kind == SymbolTreeNode::kSymbol ? model.SymbolOf(&node)->Symbol : node.text;
  if (node.kind == SymbolTreeNode::kSymbol) return text;
  text += L"[";
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    if (i) text += L" ";
    text += Shape(model, *node.children[i]);
  }
  return text + L"]";
}

// Takes the library by value and builds a fresh tree from the copy, leaving the test's state
// alone. If the result equals the shape of the live tree, the array order alone is enough to
// reproduce that tree.
std::wstring LibraryShape(SymbolLib lib) {
  SymbolLibState state;
  state.library = std::move(lib);
  SymbolTreeModel rebuilt(state, {});
  return Shape(rebuilt, rebuilt.Root());
}

// The root has no id to look up. A missing node is reported here, close to its cause, but null is
// still returned.
SymbolTreeNode* Node(SymbolTreeModel& model, std::int32_t kind, std::int32_t id) {
  SymbolTreeNode* node = kind == SymbolTreeNode::kRoot ? model.RootNode() : model.FindFolderItem(kind, id);
  EXPECT_NE(node, nullptr);
  return node;
}

// Every symbol files into folders that exist, every subcategory into a category,
// and every node caches its object's position.
void ExpectConsistent(const SymbolLibState& state, const SymbolTreeModel& model, int symbols) {
  const SymbolLib& lib = state.library;
  // Drops and moves must neither lose nor duplicate a symbol.
  EXPECT_EQ(lib.Symbols.count, symbols);
  std::set<std::int32_t> categories, subs;
  for (const SymCat& c : lib.Categories) categories.insert(c.Id);
  for (const SymSub& s : lib.Subcategories) {
    EXPECT_TRUE(categories.count(s.CategoryId)) << s.Name;
    subs.insert(s.Id);
  }
  for (const SymbolData& s : lib.Symbols) {
    // 0 stands for no folder and needs no match.
    if (s.CategoryId != 0) EXPECT_TRUE(categories.count(s.CategoryId)) << s.Symbol;
    if (s.SubcategoryId != 0) EXPECT_TRUE(subs.count(s.SubcategoryId)) << s.Symbol;
  }
  // A std::function, because the check calls itself for the children and a plain lambda has no
  // name for itself. The index in a node is a cached array position, so one insertion or removal
  // that is not carried over to later nodes makes the ids differ here.
  std::function<void(const SymbolTreeNode&)> check = [&](const SymbolTreeNode& node) {
    if (node.kind == SymbolTreeNode::kSymbol) EXPECT_EQ(lib.Symbols[node.index].SymbolId, node.id);
    if (node.kind == SymbolTreeNode::kCategory) EXPECT_EQ(lib.Categories[node.index].Id, node.id);
    if (node.kind == SymbolTreeNode::kSubcategory) EXPECT_EQ(lib.Subcategories[node.index].Id, node.id);
    for (const auto& child : node.children) {
      EXPECT_EQ(child->parent, &node);
      check(*child);
    }
  };
  check(model.Root());
}

// Gives each test the fixed library and a user who answers every box with `answer`, Yes unless a
// test changes it. The box texts collect in `asked` as "caption: text".
class SymbolTree : public ::testing::Test {
 protected:
  void SetUp() override {
    state.library = Fixture();
    platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int) {
      asked.push_back(std::wstring(caption) + L": " + std::wstring(text));
      return answer;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    platform::SetFileDialogHandler(nullptr);
  }
  // Replaces the previous model, so references and nodes obtained from an earlier call are no
  // longer valid afterwards.
  SymbolTreeModel& Model(SymbolTreeHooks hooks = {}) {
    model = std::make_unique<SymbolTreeModel>(state, std::move(hooks));
    return *model;
  }
  // Starts from a fresh library each time, so successive drops do not build on one another. The
  // state and model of the last drop remain for further checks in the test.
  void DropAndCheck(std::int32_t sourceKind, std::int32_t sourceId, std::int32_t targetKind, std::int32_t targetId,
                    const std::wstring& shape) {
    state.library = Fixture();
    SymbolTreeModel& m = Model();
    m.Drop(Node(m, sourceKind, sourceId), Node(m, targetKind, targetId));
    EXPECT_EQ(Shape(m, m.Root()), shape);
    ExpectConsistent(state, m, 5);
  }

  // Declared before the model, which refers to it, so that the model is destroyed first.
  SymbolLibState state;
  std::unique_ptr<SymbolTreeModel> model;
  std::vector<std::wstring> asked;
  int answer = platform::kIdYes;
};

constexpr auto kCat = SymbolTreeNode::kCategory;
constexpr auto kSub = SymbolTreeNode::kSubcategory;
constexpr auto kSym = SymbolTreeNode::kSymbol;
constexpr auto kRoot = SymbolTreeNode::kRoot;

TEST_F(SymbolTree, FillsInLibraryOrderWithTheRootFirst) {
  SymbolTreeModel& m = Model();
  // Inside a folder, subfolders come before symbols. That is why r1, second in the array, ends up
  // last, and a3 stands after A1.
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[A[A1[a1 a2] a3] B[b1] C[C1[]] r1]");
  EXPECT_TRUE(m.Root().IsFolder());
  EXPECT_EQ(m.InfoTip(Node(m, kSym, 4)), L"b1 desc");
  EXPECT_EQ(m.InfoTip(Node(m, kCat, 2)), L"");

  state.library = SymbolLib();
  SymbolTreeModel& empty = Model();
  EXPECT_EQ(Shape(empty, empty.Root()), L"Symbol Library[]");
}

TEST_F(SymbolTree, NewFoldersAreBlankAndTakeTheFirstIds) {
  state.library = SymbolLib();
  SymbolTreeModel& m = Model();
  // The selection decides what NewFolder makes: a category at the root, a subcategory in a
  // category. The new folder becomes the selection, so the second call below creates its folder
  // inside the first.
  m.Select(m.RootNode());
  SymbolTreeNode* category = m.NewFolder();
  ASSERT_NE(category, nullptr);
  EXPECT_TRUE(m.TakeEditRequest());
  EXPECT_EQ(category->id, 1);
  EXPECT_EQ(state.library.Categories[0].Name, L" ");
  SymbolTreeNode* sub = m.NewFolder();
  EXPECT_EQ(sub->id, 1);
  EXPECT_EQ(sub->parent, category);
  EXPECT_EQ(state.modified.load(), 1);

  m.Rename(sub, std::nullopt);  // Esc keeps the blank
  EXPECT_EQ(state.library.Subcategories[0].Name, L" ");
  // Leading blanks are kept as typed.
  m.Rename(sub, L"  Metals");
  EXPECT_EQ(state.library.Subcategories[0].Name, L"  Metals");
}

TEST_F(SymbolTree, NewSubcategoryStaysBelowSymbolsUntilRebuilt) {
  SymbolTreeModel& m = Model();
  m.Select(Node(m, kCat, 2));
  m.NewFolder();
  // The folder's name is a single blank, so it prints as "b1", the separating blank, the name and
  // then "[]". It was appended after b1; FillTree puts subfolders before symbols again.
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[A[A1[a1 a2] a3] B[b1  []] C[C1[]] r1]");
  m.FillTree();
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[A[A1[a1 a2] a3] B[ [] b1] C[C1[]] r1]");
}

TEST_F(SymbolTree, UndoKeepsTheLastTenEditsAndANewEditClearsRedo) {
  SymbolTreeModel& m = Model();
  // Eleven renames, A0 to A10, against room for ten snapshots: the one taken before A0 is pushed
  // out, so ten undos lead back to A0 and not to A.
  for (int i = 0; i < 11; ++i) m.Rename(Node(m, kCat, 1), L"A" + std::to_wstring(i));
  int undone = 0;
  while (m.IsEnabled(symcmd::kUndo)) {
    m.Run(symcmd::kUndo);
    ++undone;
  }
  EXPECT_EQ(undone, 10);
  EXPECT_EQ(state.library.Categories[0].Name, L"A0");

  m.Redo();
  EXPECT_EQ(state.library.Categories[0].Name, L"A1");
  m.Rename(Node(m, kCat, 2), L"Bonds");
  EXPECT_FALSE(m.CanRedo());  // a later Redo would throw the rename away
  // Takes back the rename of B alone; the first category keeps the A1 that Redo brought back.
  m.Undo();
  EXPECT_EQ(state.library.Categories[1].Name, L"B");
  EXPECT_EQ(state.library.Categories[0].Name, L"A1");
}

TEST_F(SymbolTree, DeletedCategoryComesBackWhole) {
  SymbolTreeModel& m = Model();
  m.Select(Node(m, kCat, 1));
  m.Run(symcmd::kDelete);
  EXPECT_EQ(asked, std::vector<std::wstring>{
                       L"Delete From Library: Delete selected folder and all its contents from library?"});
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[B[b1] C[C1[]] r1]");
  // The subcategory and its symbols went with the category: of five symbols, b1 and r1 remain.
  ExpectConsistent(state, m, 2);
  m.Undo();
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[A[A1[a1 a2] a3] B[b1] C[C1[]] r1]");
  std::vector<std::int32_t> ids;
  // The tree text alone would not show a changed array order between folders, so the ids are
  // compared in library order as well.
  for (const SymbolData& s : state.library.Symbols) ids.push_back(s.SymbolId);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));

  answer = platform::kIdNo;
  m.Select(Node(m, kSym, 2));
  m.Run(symcmd::kDelete);
  EXPECT_EQ(state.library.Symbols.count, 5);
}

TEST_F(SymbolTree, SymbolDrops) {
  // Onto a category with symbols: its first own symbol, after its subcategories.
  DropAndCheck(kSym, 2, kCat, 1, L"Symbol Library[A[A1[a1 a2] r1 a3] B[b1] C[C1[]]]");
  // Uses the library and model left by the drop above. The array position has to agree with the
  // tree, or the next refill would move r1.
  EXPECT_EQ(state.library.Symbols[model->FirstSymbolOf(Node(*model, kCat, 1))].Symbol, L"r1");
  // Onto a symbol: right after it, in its folder.
  DropAndCheck(kSym, 4, kSym, 1, L"Symbol Library[A[A1[a1 b1 a2] a3] B[] C[C1[]] r1]");
  EXPECT_EQ(state.library.Symbols[model->FindSymbolItem(4)->index].SubcategoryId, 1);
  // Onto an empty folder: its last symbol; onto its own folder: its first.
  DropAndCheck(kSym, 4, kSub, 2, L"Symbol Library[A[A1[a1 a2] a3] B[] C[C1[b1]] r1]");
  DropAndCheck(kSym, 5, kSub, 1, L"Symbol Library[A[A1[a2 a1] a3] B[b1] C[C1[]] r1]");
}

TEST_F(SymbolTree, FolderDrops) {
  // The subcategory becomes the first category and takes a1 and a2 along, while a3 stays in A.
  DropAndCheck(kSub, 1, kRoot, 0, L"Symbol Library[A1[a1 a2] A[a3] B[b1] C[C1[]] r1]");
  // Categories and subcategories are numbered separately, and category 1 is already A, so the
  // folder cannot keep its 1. The counter goes from 3 to 4.
  EXPECT_EQ(state.library.Categories[0].Id, 4);  // a new category id
  // Dropped on a subcategory, the folder lands right after it, in that one's category.
  DropAndCheck(kSub, 1, kSub, 2, L"Symbol Library[A[a3] B[b1] C[C1[] A1[a1 a2]] r1]");
  EXPECT_EQ(model->FindFolderItem(kSub, 1)->parent->id, 3);  // kept its id
  // With subcategories a category reorders; without, it becomes a first subcategory.
  DropAndCheck(kCat, 1, kCat, 2, L"Symbol Library[B[b1] A[A1[a1 a2] a3] C[C1[]] r1]");
  // B has no subcategories and can therefore become one, placed before C1.
  DropAndCheck(kCat, 2, kCat, 3, L"Symbol Library[A[A1[a1 a2] a3] C[B[b1] C1[]] r1]");
  // The former category gets subcategory id 3, one above the counter, and is stored between A1 and
  // C1 in the array.
  EXPECT_EQ(state.library.Subcategories[1].Id, 3);
  DropAndCheck(kCat, 2, kSub, 1, L"Symbol Library[A[A1[a1 a2] B[b1] a3] C[C1[]] r1]");
  DropAndCheck(kCat, 3, kRoot, 0, L"Symbol Library[C[C1[]] A[A1[a1 a2] a3] B[b1] r1]");
}

TEST_F(SymbolTree, RefusedDropsChangeNothing) {
  const std::wstring unchanged = L"Symbol Library[A[A1[a1 a2] a3] B[b1] C[C1[]] r1]";
  DropAndCheck(kCat, 1, kSub, 1, unchanged);  // onto its own subcategory
  // This drop is refused before a snapshot is taken, so there is nothing to undo.
  EXPECT_FALSE(model->CanUndo());
  DropAndCheck(kCat, 3, kSub, 1, unchanged);  // its subcategories would be third-level folders
  DropAndCheck(kCat, 1, kCat, 1, unchanged);
  DropAndCheck(kCat, 1, kSym, 4, unchanged);  // a folder onto a symbol: a snapshot, no change
  // The last drop above left a snapshot behind although it moved nothing, so undoing it must give
  // the same library back.
  const SymbolLib before = state.library;
  model->Undo();
  EXPECT_EQ(LibraryShape(state.library), LibraryShape(before));
}

TEST_F(SymbolTree, EveryDropKeepsTheLibraryWhole) {
  std::vector<std::pair<std::int32_t, std::int32_t>> nodes = {{kRoot, 0}, {kCat, 1}, {kCat, 2}, {kCat, 3},
                                                              {kSub, 1},  {kSub, 2}};
  // Together with the six folders this makes 11 nodes, and every pair is tried in both directions,
  // including a node on itself and the root as the source: 121 drops.
  for (std::int32_t id = 1; id <= 5; ++id) nodes.push_back({kSym, id});
  for (auto [sk, si] : nodes)
    for (auto [tk, ti] : nodes) {
      // Names the pair in a failure message, since every pass runs the same checks.
      SCOPED_TRACE(std::to_string(sk) + ":" + std::to_string(si) + " -> " + std::to_string(tk) + ":" +
                   std::to_string(ti));
      // A new library for each pair, so a failure depends on that one drop.
      state.library = Fixture();
      SymbolTreeModel& m = Model();
      m.Drop(Node(m, sk, si), Node(m, tk, ti));
      ExpectConsistent(state, m, 5);
    }
}

TEST_F(SymbolTree, MoveUpAndDown) {
  SymbolTreeModel& m = Model();
  m.Select(Node(m, kCat, 1));
  // One step passes one sibling: first B, then C on the second run. The symbols and A1 move with
  // the category.
  m.Run(symcmd::kMoveDown);
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[B[b1] A[A1[a1 a2] a3] C[C1[]] r1]");
  m.Select(Node(m, kCat, 1));
  m.Run(symcmd::kMoveDown);
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[B[b1] C[C1[]] A[A1[a1 a2] a3] r1]");
  m.Select(Node(m, kSym, 5));
  m.Run(symcmd::kMoveUp);
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[B[b1] C[C1[]] A[A1[a2 a1] a3] r1]");
  // a1 is now last in A1. Moving down does not carry it over into the parent folder.
  m.Select(Node(m, kSym, 1));
  const int snapshots = m.CanUndo();
  m.Run(symcmd::kMoveDown);  // the last child: nothing
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[B[b1] C[C1[]] A[A1[a2 a1] a3] r1]");
  EXPECT_EQ(m.CanUndo(), snapshots);
  ExpectConsistent(state, m, 5);
}

TEST_F(SymbolTree, AddToProjectAppendsToBothSets) {
  // Turns r1 into an equity curve before the model is built. That gives it data series 20 below
  // and makes plotting refuse it at the end.
  state.library.Symbols[1].SymbolType = kSymbolEquityCurve;
  GPSettings settings;
  GPMarkets build, eval;
  int marks = 0;
  SymbolTreeHooks hooks;
  // Hands out pointers to the locals of this test, which outlive the commands run here.
  hooks.project = [&] { return ProjectAccess{&settings, &build, &eval, nullptr, [&] { ++marks; }}; };
  SymbolTreeModel& m = Model(hooks);
  m.Select(Node(m, kSym, 2));
  EXPECT_TRUE(m.IsEnabled(symcmd::kAddToProject));
  m.Run(symcmd::kAddToProject);
  // Adding the same symbol again is not filtered out: both sets then hold it twice.
  m.Run(symcmd::kAddToProject);
  ASSERT_EQ(build.markets.count, 2);
  EXPECT_EQ(build.markets[1].dataSeries, 20);
  EXPECT_EQ(build.markets[1].used, 1);
  EXPECT_EQ(eval.markets.count, 2);
  EXPECT_EQ(build.included.count, 2);
  EXPECT_EQ(build.selectedMarket, 1);
  // Two runs, each adding to the build and the evaluation set.
  EXPECT_EQ(marks, 4);

  m.Select(Node(m, kCat, 1));  // with its subcategory's symbols
  m.Run(symcmd::kAddToProject);
  // Category A brings a1 and a2 from its subcategory and its own a3, so two markets become five.
  EXPECT_EQ(build.markets.count, 5);
  EXPECT_EQ(build.markets[2].symbol.Symbol, L"a1");
  EXPECT_EQ(build.markets[2].dataSeries, 0);

  // Adding the whole library asks first, and No leaves the sets as they were.
  answer = platform::kIdNo;
  m.Select(m.RootNode());
  m.Run(symcmd::kAddToProject);
  EXPECT_EQ(build.markets.count, 5);
  EXPECT_EQ(asked.back(),
            L"Add Symbols to Project: Are you sure you want to add all symbols in the library to the build and "
            L"evaluation sets?");

  m.Run(symcmd::kPlotSymbol);  // not a symbol node: nothing
  m.Select(Node(m, kSym, 2));
  m.Run(symcmd::kPlotSymbol);
  EXPECT_EQ(asked.back(), L"Plot Symbol: Only symbols for price data can be plotted.");
}

TEST_F(SymbolTree, AddToLibraryTakesTheFolderAndRunsTheProperties) {
  platform::SetFileDialogHandler([](const platform::FileDialogRequest& request) {
    EXPECT_EQ(request.title, L"Select Symbol File");
    // Just the last extension is removed to form the symbol's name, so the inner dot survives:
    // ES.Daily.
    return std::vector<std::wstring>{L"/data/prices/ES.Daily.txt"};
  });
  bool cancel = false;
  SymbolTreeHooks hooks;
  // Plays the properties dialog. Returning false means it was cancelled, and then the symbol must
  // not enter the library.
  hooks.editSymbol = [&](SymbolData& symbol, GPSettings&, bool isNew, bool&) {
    EXPECT_TRUE(isNew);
    EXPECT_EQ(symbol.Symbol, L"ES.Daily");
    EXPECT_EQ(symbol.FileName, L"/data/prices/ES.Daily.txt");
    return !cancel;
  };
  SymbolTreeModel& m = Model(hooks);
  m.Select(Node(m, kCat, 1));
  m.Run(symcmd::kAddToLibrary);
  // The new symbol becomes the first of the category's own symbols, after subfolder A1 and before
  // a3.
  EXPECT_EQ(Shape(m, m.Root()), L"Symbol Library[A[A1[a1 a2] ES.Daily a3] B[b1] C[C1[]] r1]");
  // The new symbol is selected and has id 6, following the counter's 5.
  EXPECT_EQ(m.Selected()->id, 6);
  ExpectConsistent(state, m, 6);
  // The symbol also has to be inserted at the matching place in the array, or a rebuilt tree would
  // show it elsewhere.
  EXPECT_EQ(LibraryShape(state.library), Shape(m, m.Root()));

  m.Select(Node(m, kSub, 2));  // an empty folder: appended
  m.Run(symcmd::kAddToLibrary);
  EXPECT_EQ(state.library.Symbols[6].SubcategoryId, 2);
  cancel = true;
  m.Run(symcmd::kAddToLibrary);
  // Still the seven from the two accepted additions: the cancelled one left no entry behind.
  EXPECT_EQ(state.library.Symbols.count, 7);
}

TEST_F(SymbolTree, ViewDataTwiceOnlyRaisesTheOpenWindow) {
  state.library.Symbols[0].FileName = L"/prices/a1.txt";
  bool open = false;
  int loads = 0, raises = 0;
  SymbolTreeHooks hooks;
  // Reads the flag at the time of the call. The load hook sets it, so the second run finds the
  // window open and raises it without loading again.
  hooks.viewDataOpen = [&] { return open; };
  hooks.raiseViewData = [&] { ++raises; };
  hooks.loadViewData = [&](const GPPrices& prices) {
    EXPECT_EQ(prices.symbol.Symbol, L"a1");
    open = true;
    ++loads;
  };
  SymbolTreeModel& m = Model(hooks);
  m.Select(Node(m, kSym, 1));
  m.Run(symcmd::kViewData);
  m.Run(symcmd::kViewData);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(raises, 1);
  m.Select(Node(m, kSym, 2));  // no data file: nothing is loaded
  m.Run(symcmd::kViewData);
  EXPECT_EQ(loads, 1);
}

}  // namespace
