// The main window and its message queue: our own message records for the few window-system
// messages the game handles, and the window calls the game makes.
//
// The model is a classic window system: one window procedure per window class, messages
// posted to a queue and retrieved by the main loop, and some window calls (placement,
// destruction, SendMessage) entering the window procedure synchronously before they return.
#pragma once
#include <cstdint>

/// The one main window; opaque to game code. None before creation and after destruction.
struct PlatformWindow;

/// What a message is about.
enum class MessageKind : uint16_t {
  None = 0,
  Destroy,      ///< the window is being destroyed
  Move,         ///< x, y: new top-left of the client area in screen pixels
  Size,         ///< sizeKind; width, height: new client size
  Paint,        ///< the client area needs repainting
  KeyDown,      ///< key (repeats arrive as further KeyDown)
  KeyUp,        ///< key
  Command,      ///< command: a command number (only the low 16 bits are meaningful)
  MouseMove,    ///< x, y: cursor in client pixels (may lie outside while captured)
  LButtonDown,  ///< x, y as for MouseMove
  LButtonUp,
  RButtonDown,
  RButtonUp,
  Sizing,  ///< edge; rect: the proposed outer window rectangle, which the handler may change
  Close,   ///< a request to close; the default handling destroys the window
  Quit,    ///< command: the exit code given to PlatformPostQuitMessage; never dispatched
  Other,   ///< anything else the window system reports
};

/// The keys the backends tell apart, named after the window system's virtual keys; every other
/// key arrives as Other. Which of them the game acts on, and their names in recordings, is the
/// game's key table (app/keys.h): a key of this list gains a meaning with one row there.
enum class KeyCode : uint16_t {
  Other = 0,
  Up,
  Down,
  Left,
  Right,
  Shift,
  Control,
  F1,
  F2,
  Escape,
  F12,
  Return,
  Space,
  Tab,
  Back,  ///< backspace
  Insert,
  Delete,
  Prior,  ///< page up
  Next,   ///< page down
  Home,
  End,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  OemMinus,  ///< the minus key of the main block
  OemPlus,   ///< the key of plus and equals
  Subtract,  ///< the keypad's minus
  Add,       ///< the keypad's plus
  M,
  Menu,  ///< either Alt key
};
/// Number of KeyCode values.
inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Menu) + 1;

/// Kinds of Size message.
enum SizeKind : uint32_t { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };

/// The border or corner being dragged in a Sizing message.
enum SizingEdge : uint32_t {
  SizingLeft = 1,
  SizingRight = 2,
  SizingTop = 3,
  SizingTopLeft = 4,
  SizingTopRight = 5,
  SizingBottom = 6,
  SizingBottomLeft = 7,
  SizingBottomRight = 8,
};

/// A rectangle in pixels; right and bottom are exclusive.
struct WindowRect {
  int32_t left, top, right, bottom;
};

/// One message. Only the fields named for its kind carry meaning; the rest are zero.
struct Message {
  MessageKind kind;
  KeyCode key;
  uint32_t sizeKind;
  int32_t x, y;
  int32_t width, height;
  uint32_t command;
  uint32_t edge;
  WindowRect rect;
};

/// The game's window procedure: handles one message, returns the message's result.
using WindowProc = int64_t (*)(PlatformWindow* window, Message* message);

/// Window styles: a framed, resizable window with caption, system menu and minimise box, or
/// a borderless popup covering the screen (full screen).
enum class WindowStyle : uint32_t { Framed = 1, Popup = 2 };

/// Position value asking the window system to choose.
inline constexpr int32_t WindowDefaultPosition = INT32_MIN;

/// Registers the window class and its procedure. False when registration fails.
bool PlatformRegisterWindowClass(const char* className, WindowProc proc);

/// Size of the desktop (the whole screen) in pixels.
void PlatformDesktopSize(int32_t* width, int32_t* height);

/// Creates the main window with the given outer position and size (not yet shown). None on
/// failure. Creation may send messages to the procedure.
PlatformWindow* PlatformCreateWindow(const char* className, const char* title, WindowStyle style,
                                     int32_t x, int32_t y, int32_t width, int32_t height);

/// Destroys the window: sends Destroy to the procedure first. None is allowed.
void PlatformDestroyWindow(PlatformWindow* window);

/// Grows a client rectangle into the outer rectangle a window of that style needs.
void PlatformAdjustWindowRect(WindowStyle style, WindowRect* rect);

/// The window's current style.
WindowStyle PlatformGetWindowStyle(PlatformWindow* window);

/// Changes the window's style; it is not moved or resized.
void PlatformSetWindowStyle(PlatformWindow* window, WindowStyle style);

/// Moves and sizes the window (outer rectangle). With keepPosition, x and y are ignored. Sends
/// Move and Size to the procedure before it returns when they change.
void PlatformSetWindowPos(PlatformWindow* window, int32_t x, int32_t y, int32_t width,
                          int32_t height, bool keepPosition);

/// The outer rectangle in screen pixels.
WindowRect PlatformGetWindowRect(PlatformWindow* window);

/// The client rectangle: (0, 0, width, height).
WindowRect PlatformGetClientRect(PlatformWindow* window);

/// Converts a client point to screen pixels.
void PlatformClientToScreen(PlatformWindow* window, int32_t* x, int32_t* y);

/// Shows the window (the show command is the platform's; 0 means the default).
void PlatformShowWindow(PlatformWindow* window, int32_t showCommand);

/// Maximises the framed window as the window system does (a Size message of SizeMaximized
/// follows once it is).
void PlatformMaximiseWindow(PlatformWindow* window);

/// Mouse capture: while held, mouse messages arrive for moves outside the client area too.
void PlatformSetCapture(PlatformWindow* window);
void PlatformReleaseCapture();

/// Delivers a message to the window procedure at once and returns its result.
int64_t PlatformSendMessage(PlatformWindow* window, Message* message);

/// The default handling of a message: Close destroys the window; everything else does
/// nothing. Returns 0.
int64_t PlatformDefWindowProc(PlatformWindow* window, Message* message);

/// Removes the next waiting message from the queue. False when none is waiting.
bool PlatformPeekMessage(Message* out);

/// Delivers a retrieved message to the window procedure of its window (none for Quit).
int64_t PlatformDispatchMessage(Message* message);

/// Blocks until a message is waiting or the performance counter reaches deadline, whichever
/// comes first. Returns at once when a message is already waiting or the deadline has passed.
void PlatformWaitMessage(int64_t deadline);

/// Posts Quit with the given exit code; the main loop ends when it retrieves it.
void PlatformPostQuitMessage(int32_t exitCode);

/// Whether the window is the one in front, the one the keyboard reaches. A window system that
/// cannot tell counts the window as in front.
bool PlatformWindowInFront(PlatformWindow* window);

/// Gives the window the picture of the PNG file at path as its icon. False when the file
/// cannot be read; the window then keeps the system's icon.
bool PlatformSetWindowIcon(PlatformWindow* window, const char* path);
