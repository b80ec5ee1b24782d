#pragma once
// Taking the Markets dialog's edited copy into the strategy's build markets.

#include "data/GPMarkets.h"

class EditorDocument;

// When `edited` differs from the document's markets it replaces them and the
// document is marked modified; true then. A used market whose definition changed
// loses its data-file name (its file no longer holds those prices); the others
// keep theirs.
bool ApplyEditedMarkets(EditorDocument& document, GPMarkets edited);
