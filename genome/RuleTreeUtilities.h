#pragma once
// Index operations on rule trees stored in prefix order (a node, then the
// subtrees of its arguments in slot order), as the genetic operators, the
// network inputs and the code writer use them. A subtree is the index range
// [s, SubtreeEnd(s)). Positions are node indices, -1 standing for no node; the
// range tests compare against the array's capacity, which equals its node count
// for trees sized with SetSize.

#include <cstdint>

#include "rules/GPNode.h"

// A node of the logical and comparison family or a crossing ("Crosses Above",
// "Crosses Below"): the only places where rule trees are cut, joined or grown.
bool IsConditionNode(const GPNode& node);

// "Open[N]" to "Close[N]" and "Price[N]": prices taken a number of bars back.
inline bool IsShiftedPriceType(GPNodeType type) { return (type >= 23 && type <= 26) || type == 30; }

// Index just past the subtree rooted at s; 0 for an empty tree; -1 when s lies
// outside the array or the subtree runs past it.
std::int32_t SubtreeEnd(std::int32_t s, const RuleTree& tree);

// Depth of the subtree at `index` (a single node has depth 0), advancing
// `index` past it; 0 for an empty tree; -1 when the index lies outside the array.
std::int32_t SubtreeDepth(std::int32_t& index, const RuleTree& tree);

// Depth of the whole tree; 0 for an empty one.
std::int32_t TreeDepth(const RuleTree& tree);

// Index of the parent of node c; -1 for the root and for c = -1.
std::int32_t FindParentNode(std::int32_t c, const RuleTree& tree);

// Start of a sibling of c (the next argument for a first argument, the
// previous one otherwise), with its argument position in `position`; -1 in
// both when c has no parent or the parent has fewer than two arguments.
std::int32_t FindSiblingStart(std::int32_t c, std::int32_t& position, const RuleTree& tree);

// Deletes nodes first..last, then the parent of the node that moves into
// `first`, so that the removed subtree's sibling takes the parent's place.
// Nothing happens when last <= first or the range lies outside the nodes.
void RemoveSubtreeAndParent(std::int32_t first, std::int32_t last, RuleTree& tree);

// Replaces nodes start .. start + length - 1 by all nodes of `replacement`,
// growing the array to exactly the new count when it is too small. When the
// array cannot grow (error flag set) or start lies outside 0..count the tree
// is left unchanged.
void ReplaceNodeRange(std::int32_t start, std::int32_t length, RuleTree& tree, const RuleTree& replacement);

// Picks a condition subtree at random from the calling thread's generator:
// looks down from a random inner position, then up; the root when the tree
// holds no condition node. Gives its start, last index and node count.
void RandomConditionSubtree(const RuleTree& tree, std::int32_t& start, std::int32_t& last, std::int32_t& nodeCount);

// Makes `shortTree` the short-side mirror image of `longTree`: comparisons of
// directional operands, sided indicators and prices, and the constants of
// centred or bounded value types turn to their counterparts. 1, or 0 when the
// destination cannot be allocated (it is then empty with its error flag set).
std::int32_t MirrorTree(const RuleTree& longTree, RuleTree& shortTree);
