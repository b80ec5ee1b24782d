#pragma once
// Ctrl-C while a command runs or saves. While an InterruptCatcher lives, a
// press is counted instead of ending the process, so that a run can be
// cancelled in order and a save in progress completes; the command then ends
// with the cancelled status.

#include <cstdint>

class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();  // the previous action comes back
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // Ctrl-C was pressed since this catcher was made.
  bool Interrupted() const;
  // A press this caller has not yet been told of.
  bool NewPress();
  // Returns once Ctrl-C has been pressed since this catcher was made; for a
  // test that must stop a command at an exact point.
  void WaitUntilInterrupted() const;

 private:
  std::int64_t base_;
  std::int64_t seen_;
  bool installed_ = false;
};
