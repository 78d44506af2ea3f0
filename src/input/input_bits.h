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
  // The field-list key, latched at its press.
  InputFieldList = 0x100000,
};
