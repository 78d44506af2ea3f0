// What the window tests of the real backends share: a procedure that records what it is given,
// and the main loop's peek and dispatch run until the queue is empty.
#pragma once
#include <vector>

#include "platform/platform_window.h"

/// Messages the recording procedure received, in order.
inline std::vector<Message>& ReceivedMessages() {
  static std::vector<Message> received;
  return received;
}

/// Records the message, then gives it the default handling.
inline int64_t RecordingProc(PlatformWindow* window, Message* message) {
  ReceivedMessages().push_back(*message);
  return PlatformDefWindowProc(window, message);
}

/// Retrieves and dispatches every waiting message; returns the retrieved ones.
inline std::vector<Message> DrainMessages() {
  std::vector<Message> got;
  Message m;
  while (PlatformPeekMessage(&m)) {
    got.push_back(m);
    PlatformDispatchMessage(&m);
  }
  return got;
}

/// The messages of one kind, in order.
inline std::vector<Message> OfKind(const std::vector<Message>& all, MessageKind kind) {
  std::vector<Message> some;
  for (const Message& m : all)
    if (m.kind == kind) some.push_back(m);
  return some;
}
