// What every backend's window module shares: the game's window procedure, the queue of posted
// messages, and the message calls that are the same on every window system (send, peek,
// dispatch, the default handling and the quit message, in messages.cpp). Only backends include
// this.
#pragma once
#include "platform/platform_window.h"

/// Messages the queue holds; a message posted to a full queue is dropped.
inline constexpr int MessageQueueCapacity = 1024;

/// Keeps the procedure every message goes to (a backend's PlatformRegisterWindowClass).
void SetWindowProcedure(WindowProc proc);

/// Hands a message to the window procedure at once; 0 when none is registered.
int64_t DeliverMessage(PlatformWindow* window, Message* message);

/// Appends a message to the queue; dropped when the queue is full.
void QueueMessage(const Message& message);

/// Messages waiting in the queue.
int QueuedMessageCount();

/// True when a message of this kind is waiting.
bool MessageQueued(MessageKind kind);

/// Empties the queue and forgets the procedure.
void ResetMessageQueue();
