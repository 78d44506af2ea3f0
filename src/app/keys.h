// The keys the game acts on, one row each: what the window procedure does with the key and the
// key's name in recordings and kulo01-sim scripts. A key that has no row does nothing and is
// not recorded; giving a key a meaning is adding its row here.
#pragma once
#include <cstdint>
#include <cstring>

#include "app/game.h"
#include "input/input_bits.h"
#include "platform/platform_window.h"

/// What a key does.
enum class KeyAction : uint8_t {
  Hold,        ///< value is an input bit: set in InputHeld from key-down to key-up
  Command,     ///< value is a game command, given on every key-down (repeats too)
  Screenshot,  ///< key-down writes a picture of the last frame (ScreenshotKeyHandler)
  MenuKey,     ///< value is a menu key's input bit, latched at each key-down (repeats too)
  Overlays,    ///< key-down hides or shows the caption, frame rate and profiler bars
  FullScreen,  ///< key-down switches to full screen or back (ToggleFullScreen)
  Volume,      ///< key-down turns the master volume down (value 0) or up (1) a step
  Mute,        ///< key-down mutes or unmutes the sound
  FieldList,   ///< key-down pauses (when running) and opens or closes the field list
};

/// One key the game acts on.
struct GameKey {
  KeyCode key;       ///< the backends' code for it
  const char* name;  ///< its name in scripts: the virtual-key name without its VK_ prefix
  KeyAction action;  ///< what it does
  uint32_t value;    ///< the input bit or the command number of its action
};

/// The keys the game acts on, in the order the runner's help lists them.
inline constexpr GameKey GameKeys[] = {
    {KeyCode::Up, "UP", KeyAction::Hold, InputUp},
    {KeyCode::Down, "DOWN", KeyAction::Hold, InputDown},
    {KeyCode::Left, "LEFT", KeyAction::Hold, InputLeft},
    {KeyCode::Right, "RIGHT", KeyAction::Hold, InputRight},
    {KeyCode::Shift, "SHIFT", KeyAction::Hold, InputShift},
    {KeyCode::Control, "CONTROL", KeyAction::Hold, InputControl},
    {KeyCode::F1, "F1", KeyAction::Command, CommandStep},
    {KeyCode::F2, "F2", KeyAction::Command, CommandContinue},
    // As the right button: pause, or continue when paused.
    {KeyCode::Escape, "ESCAPE", KeyAction::Command, CommandToggle},
    {KeyCode::F12, "F12", KeyAction::Screenshot, 0},
    // The menu's keys; Up and Down are theirs while it is open, Escape closes an open list.
    // With Alt held, Return is the full-screen key.
    {KeyCode::Return, "RETURN", KeyAction::MenuKey, InputMenuPick},
    {KeyCode::Space, "SPACE", KeyAction::MenuKey, InputMenuPick},
    {KeyCode::Prior, "PRIOR", KeyAction::MenuKey, InputMenuPageUp},
    {KeyCode::Next, "NEXT", KeyAction::MenuKey, InputMenuPageDown},
    {KeyCode::Home, "HOME", KeyAction::MenuKey, InputMenuHome},
    {KeyCode::End, "END", KeyAction::MenuKey, InputMenuEnd},
    {KeyCode::Menu, "MENU", KeyAction::Hold, InputAlt},
    {KeyCode::F3, "F3", KeyAction::Overlays, 0},
    {KeyCode::F11, "F11", KeyAction::FullScreen, 0},
    {KeyCode::OemMinus, "OEM_MINUS", KeyAction::Volume, 0},
    {KeyCode::Subtract, "SUBTRACT", KeyAction::Volume, 0},
    {KeyCode::OemPlus, "OEM_PLUS", KeyAction::Volume, 1},
    {KeyCode::Add, "ADD", KeyAction::Volume, 1},
    {KeyCode::M, "M", KeyAction::Mute, 0},
    {KeyCode::F5, "F5", KeyAction::FieldList, 0},
};

/// The row of a key; none for a key the game does not act on.
constexpr const GameKey* FindGameKey(KeyCode key) {
  for (const GameKey& k : GameKeys)
    if (k.key == key) return &k;
  return nullptr;
}

/// The row of a script's key name (exactly as the table spells it); none for an unknown name.
inline const GameKey* FindGameKeyNamed(const char* name) {
  for (const GameKey& k : GameKeys)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}
