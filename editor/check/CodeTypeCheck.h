#pragma once
// Tells which parts of a strategy the code type chosen for it cannot express:
// indicators the platform lacks, nested indicators in MQL4, both market sides in
// AFL, end-of-day and end-of-week exits, data series without a symbol. It blocks
// nothing: the code is written all the same, and the user reads the findings in
// the Messages pane.

#include <string>
#include <vector>

class QWGenome;

// The findings in the order of the checks, one message line each. The node
// descriptors must be those of the code settings' code type; that type becomes
// the code type of the code text. The sides traded are those of the code
// settings, the side being edited. A side's exit rule is in use when its first
// "Exit at Market" stands after the entry order, for every check alike.
std::vector<std::wstring> CheckStrategyCodeType(QWGenome& genome);
