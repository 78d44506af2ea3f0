// The translation of window messages into Message records. The layer keeps the window
// system's numbers where it has them (size kinds, sizing edges), so most fields are copied;
// coordinates are the signed halves of lParam, sizes the unsigned ones.
#include "platform/win32/window_messages.h"

namespace {

// The cast to int16_t restores the sign: a low word of 0xFFF6 gives -10, not 65526. Positions go
// negative on a monitor left of or above the primary one, and while the mouse is captured outside
// the window.
int32_t LowSigned(LPARAM value) { return static_cast<int16_t>(value & 0xFFFF); }
int32_t HighSigned(LPARAM value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }
// Sizes are never negative, so the half is widened without a sign: 0x9C40 stays 40000 where
// LowSigned would give -25536.
int32_t LowUnsigned(LPARAM value) { return static_cast<int32_t>(value & 0xFFFF); }
int32_t HighUnsigned(LPARAM value) { return static_cast<int32_t>((value >> 16) & 0xFFFF); }

// The key range also takes in the character messages, and the mouse range the wheel and the middle
// button.
bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// Fills in a mouse record with the client coordinates packed in lParam. Returning the delivery
// lets each mouse case finish in one statement.
Delivery Mouse(MessageKind kind, LPARAM lParam, Message* out) {
  out->kind = kind;
  out->x = LowSigned(lParam);
  out->y = HighSigned(lParam);
  return Delivery::Post;
}

}  // namespace

// Guards the arithmetic in TranslateVirtualKey's default branch: both differences must be 8, so
// that F5, two past F3, lands two past KeyCode::F3.
static_assert(static_cast<int>(KeyCode::F11) - static_cast<int>(KeyCode::F3) == VK_F11 - VK_F3);

// Left and right variants of Shift, Control and Alt fold into one code each. F1, F2 and F12 have
// their own cases because the computed range covers F3 to F11 alone.
KeyCode TranslateVirtualKey(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_UP:
      return KeyCode::Up;
    case VK_DOWN:
      return KeyCode::Down;
    case VK_LEFT:
      return KeyCode::Left;
    case VK_RIGHT:
      return KeyCode::Right;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return KeyCode::Shift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      return KeyCode::Control;
    case VK_F1:
      return KeyCode::F1;
    case VK_F2:
      return KeyCode::F2;
    case VK_ESCAPE:
      return KeyCode::Escape;
    case VK_F12:
      return KeyCode::F12;
    case VK_RETURN:
      return KeyCode::Return;
    case VK_SPACE:
      return KeyCode::Space;
    case VK_TAB:
      return KeyCode::Tab;
    case VK_BACK:
      return KeyCode::Back;
    case VK_INSERT:
      return KeyCode::Insert;
    case VK_DELETE:
      return KeyCode::Delete;
    case VK_PRIOR:
      return KeyCode::Prior;
    case VK_NEXT:
      return KeyCode::Next;
    case VK_HOME:
      return KeyCode::Home;
    case VK_END:
      return KeyCode::End;
    case VK_OEM_MINUS:
      return KeyCode::OemMinus;
    case VK_OEM_PLUS:
      return KeyCode::OemPlus;
    case VK_SUBTRACT:
      return KeyCode::Subtract;
    case VK_ADD:
      return KeyCode::Add;
    // The virtual key of a letter is its capital in ASCII, whether or not Shift is held.
    case 'M':
      return KeyCode::M;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return KeyCode::Menu;
    default:
      // F3 to F11 are consecutive virtual keys, as are our codes for them.
      if (virtualKey >= VK_F3 && virtualKey <= VK_F11)
        return static_cast<KeyCode>(static_cast<uint16_t>(KeyCode::F3) + (virtualKey - VK_F3));
      return KeyCode::Other;
  }
}

// The record is reset first, so one that ends in Delivery::None before its kind is set holds
// defaults and nothing stale; the window procedure looks at the kind even then.
Delivery TranslateWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, Message* out) {
  *out = Message{};
  switch (message) {
    case WM_DESTROY:
      out->kind = MessageKind::Destroy;
      return Delivery::Send;
    case WM_MOVE:
      out->kind = MessageKind::Move;
      out->x = LowSigned(lParam);
      out->y = HighSigned(lParam);
      return Delivery::Send;
    case WM_SIZE:
      // The other kinds tell a window about other windows being maximised: not its own size.
      if (wParam != SIZE_RESTORED && wParam != SIZE_MINIMIZED && wParam != SIZE_MAXIMIZED)
        return Delivery::None;
      out->kind = MessageKind::Size;
      out->sizeKind = static_cast<uint32_t>(wParam);
      out->width = LowUnsigned(lParam);
      out->height = HighUnsigned(lParam);
      return Delivery::Send;
    case WM_SIZING: {
      // The rectangle belongs to the window system and is copied into the record. The procedure
      // may change the copy, and ReturnSizingRect carries the change back.
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      if (!r) return Delivery::None;
      out->kind = MessageKind::Sizing;
      out->edge = static_cast<uint32_t>(wParam);
      out->rect = WindowRect{r->left, r->top, r->right, r->bottom};
      return Delivery::Send;
    }
    // Only a notice to draw: the window procedure has already validated the update region with
    // BeginPaint and EndPaint, so the system does not keep sending the message while this one
    // waits in the queue.
    case WM_PAINT:
      out->kind = MessageKind::Paint;
      return Delivery::Post;
    case WM_CLOSE:
      out->kind = MessageKind::Close;
      return Delivery::Post;
    case WM_COMMAND:
      out->kind = MessageKind::Command;
      // The whole wParam is kept, not just the identifier in its low word. An accelerator sets the
      // high word to 1, so identifier 5 arrives as 0x10005 from a key and as 5 from a menu.
      out->command = static_cast<uint32_t>(wParam);
      return Delivery::Post;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:  // a key with Alt held, and Alt itself
    case WM_SYSKEYUP:
      // Auto-repeat is not filtered: a held key yields a KeyDown for each repeat, and the repeat
      // count in lParam is not passed on.
      out->kind = message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? MessageKind::KeyDown
                                                                    : MessageKind::KeyUp;
      out->key = TranslateVirtualKey(wParam);
      return Delivery::Post;
    case WM_MOUSEMOVE:
      return Mouse(MessageKind::MouseMove, lParam, out);
    case WM_LBUTTONDOWN:
      return Mouse(MessageKind::LButtonDown, lParam, out);
    case WM_LBUTTONUP:
      return Mouse(MessageKind::LButtonUp, lParam, out);
    case WM_RBUTTONDOWN:
      return Mouse(MessageKind::RButtonDown, lParam, out);
    case WM_RBUTTONUP:
      return Mouse(MessageKind::RButtonUp, lParam, out);
    default:
      // Other keys and buttons (characters, system keys, the wheel, the middle button) are
      // input the game is told of and ignores; the rest is the window system's business.
      if (!IsInput(message)) return Delivery::None;
      // Carries no detail of the input. The window procedure still gives such a message to the
      // default handling after queuing it.
      out->kind = MessageKind::Other;
      return Delivery::Post;
  }
}

// Meant to run after the game's procedure has handled the record and before WM_SIZING returns
// TRUE. The kind check keeps the empty rectangle of any other record from overwriting the proposed
// one.
void ReturnSizingRect(const Message& sizing, LPARAM lParam) {
  RECT* r = reinterpret_cast<RECT*>(lParam);
  if (!r || sizing.kind != MessageKind::Sizing) return;
  r->left = sizing.rect.left;
  r->top = sizing.rect.top;
  r->right = sizing.rect.right;
  r->bottom = sizing.rect.bottom;
}

// Any style but Popup gets the framed bits. They leave out WS_MAXIMIZEBOX, so the frame has no
// working maximise button, and WS_VISIBLE, which PlatformSetWindowStyle carries over from the
// window itself.
DWORD WindowStyleBits(WindowStyle style) {
  if (style == WindowStyle::Popup) return WS_POPUP;
  return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
}

// WS_POPUP alone decides, so bits the system adds, such as those for visible or maximised, do not
// disturb the round trip with WindowStyleBits.
WindowStyle WindowStyleOf(DWORD bits) {
  return (bits & WS_POPUP) != 0 ? WindowStyle::Popup : WindowStyle::Framed;
}

// Zero is SW_HIDE to the window system, so hiding a window cannot be asked for through here; other
// values pass unchanged.
int ShowCommandOf(int32_t showCommand) {
  return showCommand == 0 ? SW_SHOWDEFAULT : static_cast<int>(showCommand);
}
