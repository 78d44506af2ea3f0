// The window procedure, the message queue and the message calls that do not depend on the
// window system: every backend's window module is built on them.
#include "platform/common/messages.h"

#include "platform/common/backend.h"

namespace {

// A ring: head is the oldest message and the next free slot is (head + count) % capacity. With
// head 1022 and count 3, slots 1022, 1023 and 0 are in use and the next message goes to slot 1.
struct QueueState {
  WindowProc proc = nullptr;
  Message queue[MessageQueueCapacity] = {};
  int head = 0;
  int count = 0;
};

QueueState State;

}  // namespace

void SetWindowProcedure(WindowProc proc) { State.proc = proc; }

int64_t DeliverMessage(PlatformWindow* window, Message* message) {
  return State.proc ? State.proc(window, message) : 0;
}

void QueueMessage(const Message& message) {
  // A full queue keeps its oldest messages and drops the new one.
  if (State.count == MessageQueueCapacity) return;
  State.queue[(State.head + State.count) % MessageQueueCapacity] = message;
  ++State.count;
}

int QueuedMessageCount() { return State.count; }

bool MessageQueued(MessageKind kind) {
  for (int i = 0; i < State.count; ++i)
    if (State.queue[(State.head + i) % MessageQueueCapacity].kind == kind) return true;
  return false;
}

void ResetMessageQueue() { State = QueueState{}; }

// Sending bypasses the queue, so the message overtakes posted ones, and the procedure may change
// it in place for the caller.
int64_t PlatformSendMessage(PlatformWindow* window, Message* message) {
  return DeliverMessage(window, message);
}

int64_t PlatformDefWindowProc(PlatformWindow* window, Message* message) {
  if (message->kind == MessageKind::Close) PlatformDestroyWindow(window);
  return 0;
}

bool PlatformPeekMessage(Message* out) {
  // Gathering runs even when messages are waiting; new arrivals line up behind them, and one that
  // finds the queue empty can be returned by this same call.
  BackendGatherMessages();
  if (State.count == 0) return false;
  *out = State.queue[State.head];
  State.head = (State.head + 1) % MessageQueueCapacity;
  --State.count;
  return true;
}

int64_t PlatformDispatchMessage(Message* message) {
  // Quit is left to the message loop and does not reach the window procedure.
  if (message->kind == MessageKind::Quit) return 0;
  return DeliverMessage(BackendMainWindow(), message);
}

void PlatformPostQuitMessage(int32_t exitCode) {
  Message quit = {};
  quit.kind = MessageKind::Quit;
  // The code travels as unsigned bits: -1 is stored as 0xFFFFFFFF, and a reader casts it back to
  // int32_t.
  quit.command = static_cast<uint32_t>(exitCode);
  QueueMessage(quit);
}
