// What the game remembers between runs: the window's place and size, whether it was maximised,
// a full-screen mode picked from the menu, the player's overlays, volume and mute, and the
// shipped field played on. A small text file, written whole when the game ends; a damaged or
// missing one is passed over, and deleting it brings back the first-run sizing.
#pragma once
#include <cstdint>
#include <string>

class CD3DContext;

/// The remembered state.
struct GameSettings {
  bool hasWindow = false;  ///< the window line was read
  int32_t windowX = 0;     ///< client area's top-left on the screen
  int32_t windowY = 0;
  int32_t windowWidth = 0;  ///< client size
  int32_t windowHeight = 0;
  bool maximised = false;   ///< the window was maximised (a line of its own; older files lack it)
  bool fullScreen = false;  ///< the game ended in full screen, in this mode
  int32_t modeWidth = 0;
  int32_t modeHeight = 0;
  int32_t modeBits = 0;
  bool overlaysShown = true;  ///< caption, frame rate and profiler bars (F3)
  int32_t volume = 10;        ///< master volume step, 0 ... 10
  bool muted = false;         ///< the sounds muted (M)
  std::string field;  ///< the shipped field played on last ("field NAME"); empty: the octagon
};

/// Reads the text of a settings file: lines of a word and its numbers ("window x y w h",
/// "maximised", "fullscreen w h bits") or a field's name ("field NAME"), '#' comments. False with
/// the line and what is wrong in *error when it is damaged: an unknown word, a missing or extra
/// number, a number out of range.
bool ParseSettings(const std::string& text, GameSettings* out, std::string* error);

/// The text of a settings file.
std::string FormatSettings(const GameSettings& settings);

/// Reads the file at path. A missing, damaged or unreadable file gives defaults and one line in
/// *note saying so.
GameSettings LoadSettings(const std::string& path, std::string* note);

/// Writes the file at path whole (a temporary file, then a rename). False with the reason.
bool SaveSettings(const std::string& path, const GameSettings& settings, std::string* error);

/// What the context shows now, with the player's overlays, volume and mute, to be remembered.
/// In full screen the window line keeps the remembered position and the windowed entry's size,
/// to which the menu returns; a maximised window is remembered as maximised (through full
/// screen too).
GameSettings SettingsFromContext(const CD3DContext& context);

/// Puts the started game back as remembered, through the game's own paths: the window's size
/// and place as a windowed mode switch, a full-screen mode as the menu picks it, and only a
/// mode the display still lists. A window that would lie off the desktop keeps its place; a
/// maximised one is maximised again (on the way back from full screen when it ended there).
/// The overlays, volume and mute are set as remembered.
void ApplySettings(const GameSettings& settings);
