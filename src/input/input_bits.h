// The bits of an input word: which keys and mouse buttons are held or newly pressed.
#pragma once
#include <cstdint>

/// Bits of an input word.
enum InputBit : uint32_t {
  InputUp = 0x1,
  InputDown = 0x2,
  InputLeft = 0x4,
  InputRight = 0x8,
  InputShift = 0x40,
  InputControl = 0x80,
  InputLeftButton = 0x100,
  InputRightButton = 0x400,
  InputAlt = 0x800,
  // The menu's keys, latched at each press (a key's repeats press it again): the arrows, Return
  // or Space, Escape while a list is open, Page Up, Page Down, Home, End.
  InputMenuUp = 0x1000,
  InputMenuDown = 0x2000,
  InputMenuPick = 0x4000,
  InputMenuBack = 0x8000,
  InputMenuPageUp = 0x10000,
  InputMenuPageDown = 0x20000,
  InputMenuHome = 0x40000,
  InputMenuEnd = 0x80000,
  // The field-list key, latched at its press.
  InputFieldList = 0x100000,
};
