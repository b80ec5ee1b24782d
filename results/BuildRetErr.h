#pragma once
// The error record of a worker: what went wrong and, for an indicator that failed,
// which one. Evaluation functions fill it and return 0; the build driver turns it
// into the message the user sees.

#include <cstdint>

// Error codes of a worker.
inline constexpr std::int32_t kErrNone = 0;
inline constexpr std::int32_t kErrGrowTree = 1;         // growing a rule tree failed during random creation
inline constexpr std::int32_t kErrOutOfMemory = 2;
inline constexpr std::int32_t kErrNoSamples = 3;        // not enough bars in the date range, no training samples
inline constexpr std::int32_t kErrCustomIndicator = 4;  // a custom indicator has no values for the market
inline constexpr std::int32_t kErrCancelled = 5;        // run cancelled or stopped
inline constexpr std::int32_t kErrIndicatorFailed = 6;  // an indicator failed to evaluate
inline constexpr std::int32_t kErrTimedOut = 7;
inline constexpr std::int32_t kErrSecondarySeries = 8;  // no market supplies a node's data series
inline constexpr std::int32_t kErrNetInputCount = 9;    // a network's inputs do not match its input vectors
inline constexpr std::int32_t kErrUnspecified = 9;      // the same code, as any other fatal failure reports it
inline constexpr std::int32_t kErrBuildFailed = 10;

struct BuildRetErr {
  std::int32_t code = kErrNone;
  std::int32_t indicatorIndex = 49;  // index into the 44 indicator names; 49 names none
};

