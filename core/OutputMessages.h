#pragma once
// The process-wide Messages queue. Every thread reports to the user by posting a
// text here; the main window drains it on its timer. Important texts are never
// lost; routine (unimportant) texts are thinned out so a flood of progress lines
// can neither stall the workers nor swamp the window.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Event.h"

struct OutputMessage {
  std::wstring text;
  std::int32_t important = 0;  // one of the values below; any non-zero value is important
};

// How important a text is. Routine texts may be dropped; important ones never
// are. A progress text is important for the Messages pane (a phase begun or
// ended, a generation's step) but reports no problem: a console that draws its
// own progress line leaves it out unless asked for every message.
inline constexpr std::int32_t kRoutineText = 0;
inline constexpr std::int32_t kImportantText = 1;
inline constexpr std::int32_t kProgressText = 2;

// Unimportant texts are appended only while fewer than this many entries wait.
inline constexpr std::size_t kMaxWaitingRoutineMessages = 20;

extern std::deque<OutputMessage> OutputMessageQueue;
// Auto-reset event used as the queue's lock: signalled means free.
extern platform::Event OutputMessageLock;

// Callable from any thread. Unimportant texts are dropped when the lock is busy
// or when 20 or more entries wait.
void PostOutputMessage(std::wstring_view text, std::int32_t important);

// The drain of the main window's timer: empties the queue, showing every important
// text and only the first unimportant one, in posting order. `show` runs while the
// queue's lock is held.
void DrainOutputMessages(const std::function<void(const std::wstring&)>& show);

// A console's drain: every waiting entry, in posting order, routine ones included.
std::deque<OutputMessage> TakeOutputMessages();

// At close: every waiting entry is discarded unseen.
void DiscardOutputMessages();
