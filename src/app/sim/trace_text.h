// Text of the runner's trace lines: a fixed line buffer, and the numbers written into it as
// printf writes them ("%lld" for integers, "%.9g" for floats), without going through printf.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

/// Most characters of FormatFloat9's text ("-1.17549435e-38").
inline constexpr int Float9TextCapacity = 15;
/// Bytes FormatFloat9 may write at its output, beyond its text too.
inline constexpr int Float9WriteSpace = 24;
/// Most characters FormatInteger writes ("-9223372036854775808").
inline constexpr int IntegerTextCapacity = 20;

/// Writes the finite float f as printf's "%.9g" writes (double)f: its exact value rounded to
/// 9 significant digits, ties to even, trailing zeros dropped, in exponent form below 1e-4
/// and from 1e9 on. Returns the end of the text (no terminating zero); bytes after it, up to
/// Float9WriteSpace from out, may have been written too.
char* FormatFloat9(char* out, float f);

/// Writes v in decimal as printf's "%lld". Returns the end of the text.
char* FormatInteger(char* out, int64_t v);

/// Characters one trace line can hold; the writer's longest line fits (see sim_trace.cpp)
/// with room for what a number writes past its end.
inline constexpr size_t TraceLineCapacity = 32768;

/// A trace line being built. The appends do not check the capacity: what a line can hold is
/// bounded by the game's capacities, checked once where the line's parts are written.
struct TraceLine {
  char text[TraceLineCapacity];  ///< the line so far
  size_t length;                 ///< characters in text
};

/// Appends a text of n characters.
inline void AppendText(TraceLine* line, const char* text, size_t n) {
  std::memcpy(line->text + line->length, text, n);
  line->length += n;
}

/// Appends a string literal (without its terminating zero).
template <size_t N>
inline void AppendLiteral(TraceLine* line, const char (&text)[N]) {
  AppendText(line, text, N - 1);
}

/// Appends one character.
inline void AppendChar(TraceLine* line, char c) { line->text[line->length++] = c; }

/// Appends an integer in decimal.
inline void AppendInteger(TraceLine* line, int64_t v) {
  line->length = static_cast<size_t>(FormatInteger(line->text + line->length, v) - line->text);
}

/// Appends a float with 9 significant digits, or null when it is not a finite number.
void AppendFloat(TraceLine* line, float f);
