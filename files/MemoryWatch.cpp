/*
 * Turns one memory reading into the gauge's values and, when memory is short, a request to stop
 * the run with messages for the user. The two container failure counts double as the memory of
 * what was reported: 0 means no trouble, 1 a new shortage, 2 one already announced. At 97 % with
 * both at 0, they go to 1, the report is made and they end at 2, so the next tick returns early.
 */
#include "files/MemoryWatch.h"

#include "core/GPArrayErrors.h"
#include "core/SharedGlobals.h"

MemoryTick MemoryWatchTick(int loadPercent, WatchedRun running) {
  MemoryTick tick;
  tick.gaugePosition = loadPercent;
  tick.gaugeTip = std::to_wstring(loadPercent) + L"% Total Computer Memory Usage";

  MemoryExceededFlag = 0;
  if (loadPercent < 96 && GPArrayErrorCount <= 0 && GPArrayFErrorCount <= 0) return tick;

  MemoryExceededFlag = 1;
  if (GPArrayErrorCount < 1) ++GPArrayErrorCount;
  if (GPArrayFErrorCount < 1) ++GPArrayFErrorCount;
  if (GPArrayErrorCount > 1 || GPArrayFErrorCount > 1) return tick;  // this episode was reported

  // This step past 1 is what silences later ticks. The function never lowers the counts, so until
  // they are reset elsewhere the flag is set again on each tick, even if the load falls.
  ++GPArrayErrorCount;
  ++GPArrayFErrorCount;
  switch (running) {
    case WatchedRun::Build:
      GlobalStopFlag = 1;
      tick.cancelRun = true;
      tick.messages.push_back(L"Available memory exceeded. Cancelling build... Please wait.");
      break;
    case WatchedRun::Evaluation:
      GlobalStopFlag = 1;
      tick.cancelRun = true;
      tick.messages.push_back(L"Available memory exceeded. Cancelling evaluation... Please wait.");
      break;
    case WatchedRun::None:
      tick.messages.push_back(L"Available memory exceeded.");
      break;
  }
  tick.messages.push_back(
      L"To reduce memory requirements for next build, try reducing population size, tree depth, or data file size.");
  tick.messages.push_back(
      L"To reduce size of current project file, consider removing strategies from Top Strategies.");
  return tick;
}
