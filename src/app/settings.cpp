// The remembered settings.
#include "app/settings.h"

#include <cstdio>
#include <sstream>

#include "app/fields.h"
#include "app/main_loop.h"
#include "app/window_proc.h"
#include "graphics/d3d_context.h"
#include "platform/failure.h"
#include "platform/platform_file.h"
#include "platform/platform_window.h"
#include "scene/frame_render.h"
#include "sound/sound_system.h"

namespace {

/// Longest settings file read; anything longer is not ours.
constexpr int64_t SettingsCapacity = 4096;

/// Sizes and positions accepted from the file.
constexpr int32_t MinSide = 120, MaxSide = 16384, MaxPosition = 65535;

/// Reads count whole numbers within [min, max] from the rest of a line, and nothing more.
bool ReadNumbers(std::istringstream& line, int32_t* out[], int count, const int32_t* min,
                 const int32_t* max) {
  // Each word is checked against the min and max at its own index. With a count of 0 the loop is
  // skipped and the null arrays are not touched, which is how bare words such as "muted" are
  // checked: only the test for extra text is left.
  for (int i = 0; i < count; ++i) {
    std::string word;
    if (!(line >> word)) return false;
    char* end = nullptr;
    // strtol stops at the first character that is no digit, so "12px" leaves end on the p and is
    // refused. A number too long for a long comes back as the largest or smallest long, which is
    // outside the limits used here.
    long value = std::strtol(word.c_str(), &end, 10);
    if (*end != 0 || value < min[i] || value > max[i]) return false;
    *out[i] = static_cast<int32_t>(value);
  }
  // Anything left on the line but white space makes it bad, so "volume 5 5" fails.
  std::string extra;
  return !(line >> extra);
}

}  // namespace

// Everything is collected in a local copy that reaches *out only after the last line, so a damaged
// file changes nothing in *out. A setting without a line keeps its default, and a repeated line
// overrides the earlier one.
bool ParseSettings(const std::string& text, GameSettings* out, std::string* error) {
  GameSettings s;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    // Blank and comment lines are counted too, so the number in the error is the one a text editor
    // shows.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Without a '#' find gives npos, and substr then takes the whole line.
    size_t hash = raw.find('#');
    std::istringstream line(raw.substr(0, hash));
    std::string key;
    if (!(line >> key)) continue;  // a blank line or a comment
    // An unknown word enters none of the branches, so ok stays false and the line is reported as
    // damaged.
    bool ok = false;
    if (key == "window") {
      // The order of these pointers is the order of the numbers in the file; FormatSettings writes
      // them the same way.
      int32_t* fields[] = {&s.windowX, &s.windowY, &s.windowWidth, &s.windowHeight};
      const int32_t min[] = {-MaxPosition, -MaxPosition, MinSide, MinSide};
      const int32_t max[] = {MaxPosition, MaxPosition, MaxSide, MaxSide};
      ok = s.hasWindow = ReadNumbers(line, fields, 4, min, max);
    } else if (key == "maximised") {
      ok = s.maximised = ReadNumbers(line, nullptr, 0, nullptr, nullptr);
    } else if (key == "fullscreen") {
      int32_t* fields[] = {&s.modeWidth, &s.modeHeight, &s.modeBits};
      const int32_t min[] = {MinSide, MinSide, 8};
      const int32_t max[] = {MaxSide, MaxSide, 32};
      // Any depth from 8 to 32 passes here, even one no display has; ApplySettings later looks for
      // an exact match among the listed modes.
      ok = s.fullScreen = ReadNumbers(line, fields, 3, min, max);
    } else if (key == "overlays-hidden") {
      ok = ReadNumbers(line, nullptr, 0, nullptr, nullptr);
      // The word in the file says hidden while the field says shown, hence the negation: a good
      // line gives false.
      s.overlaysShown = !ok;
    } else if (key == "muted") {
      ok = s.muted = ReadNumbers(line, nullptr, 0, nullptr, nullptr);
    } else if (key == "volume") {
      int32_t* fields[] = {&s.volume};
      const int32_t min[] = {0}, max[] = {MasterVolumeSteps};
      ok = ReadNumbers(line, fields, 1, min, max);
    } else if (key == "field") {
      // A shipped field's name: no path, at most FieldNameCapacity bytes.
      std::string name, extra;
      // Refusing dots and slashes keeps the value a plain name: "field ../x" makes the file
      // damaged.
      ok = (line >> name) && !(line >> extra) && name.size() <= FieldNameCapacity &&
           name.find_first_of("./\\") == std::string::npos;
      if (ok) s.field = name;
    }
    if (!ok) {
      char shown[4 * QuotedChars + 8];
      // The line is quoted from raw, so the message also shows a comment that stood behind the
      // setting.
      EscapeText(raw.data(), raw.size(), QuotedChars, shown, sizeof shown);
      *error = "line " + std::to_string(number) + ": '" + shown + "' is not a setting";
      return false;
    }
  }
  *out = s;
  return true;
}

// Each line must have a form ParseSettings accepts, because a single bad line makes LoadSettings
// drop all the settings.
std::string FormatSettings(const GameSettings& s) {
  std::string text =
      "# Kulo01 remembers the window here when it ends; delete the file to start afresh.\n";
  if (s.hasWindow) {
    text += "window " + std::to_string(s.windowX) + " " + std::to_string(s.windowY) + " " +
            std::to_string(s.windowWidth) + " " + std::to_string(s.windowHeight) + "\n";
  }
  if (s.maximised) text += "maximised\n";
  if (s.fullScreen) {
    text += "fullscreen " + std::to_string(s.modeWidth) + " " + std::to_string(s.modeHeight) + " " +
            std::to_string(s.modeBits) + "\n";
  }
  // The player's choices, written only where they differ from the first start's.
  if (!s.overlaysShown) text += "overlays-hidden\n";
  // Leaving the line out at full volume works because GameSettings starts with that volume; the
  // two must stay equal.
  if (s.volume != MasterVolumeSteps) text += "volume " + std::to_string(s.volume) + "\n";
  if (s.muted) text += "muted\n";
  if (!s.field.empty() && s.field != DefaultFieldName) text += "field " + s.field + "\n";
  return text;
}

// An empty *note means the file was read and accepted; each other outcome puts one line there and
// returns the defaults.
GameSettings LoadSettings(const std::string& path, std::string* note) {
  note->clear();
  GameSettings settings;
  if (path.empty()) {
    *note = "the system names no folder for the settings; nothing is kept";
    return settings;
  }
  if (!PlatformFileExists(path.c_str())) {
    *note = "no settings in " + path + " yet: the window takes its first-run size";
    return settings;
  }
  PlatformFile* file = PlatformOpenFile(path.c_str());
  int64_t length = -1;
  std::string text;
  // The length is checked before the text is resized, so an oversized file costs no memory. 4096
  // bytes are still read, 4097 are not.
  if (file && PlatformFileLength(file, &length) && length >= 0 && length <= SettingsCapacity) {
    text.resize(static_cast<size_t>(length));
    // A short read sets length back to -1, the same mark as a failed open, so the one test below
    // covers both.
    if (PlatformReadFile(file, text.data(), length) != length) length = -1;
  }
  PlatformCloseFile(file);
  std::string error;
  if (!file || length < 0 || length > SettingsCapacity) {
    *note = "ignoring the settings in " + path + ": cannot read them";
  } else if (!ParseSettings(text, &settings, &error)) {
    *note = "ignoring the damaged settings in " + path + " (" + error + ")";
    settings = GameSettings{};
  }
  return settings;
}

// *error is written only on failure.
bool SaveSettings(const std::string& path, const GameSettings& settings, std::string* error) {
  std::string text = FormatSettings(settings);
  char reason[512] = "";
  if (PlatformReplaceFile(path.c_str(), text.data(), static_cast<int64_t>(text.size()), reason,
                          sizeof reason))
    return true;
  *error = reason;
  return false;
}

GameSettings SettingsFromContext(const CD3DContext& c) {
  GameSettings s;
  // A shipped field is remembered by its name; a file of the player's own is given each time.
  if (CurrentField().shipped) s.field = CurrentField().name;
  s.hasWindow = true;
  s.windowX = c.WindowX;
  s.windowY = c.WindowY;
  s.maximised = c.WindowMaximised != 0;
  // In full screen Width and Height are those of the mode, so the window's size has to come from
  // the windowed entry. A 800 x 600 window under a 1920 x 1080 mode gives "window x y 800 600" and
  // "fullscreen 1920 1080" with its bits.
  if (c.Kind == WindowKindFullScreen) {
    s.windowWidth = c.WindowedWidth;
    s.windowHeight = c.WindowedHeight;
    s.fullScreen = true;
    s.modeWidth = c.Width;
    s.modeHeight = c.Height;
    s.modeBits = c.BitsPerPixel;
  } else {
    s.windowWidth = c.Width;
    s.windowHeight = c.Height;
  }
  s.overlaysShown = FrameOverlaysShown;
  const CSoundSystem* sound = GetSoundSystem();
  s.volume = sound->masterVolume;
  s.muted = sound->muted;
  return s;
}

// The order matters: overlays and sound need no context and come first, then the window's size and
// place, then full screen, and last the maximising. The remembered field is not handled here.
void ApplySettings(const GameSettings& s) {
  FrameOverlaysShown = s.overlaysShown;
  CSoundSystem* sound = GetSoundSystem();
  sound->SetMasterVolume(s.volume);
  sound->SetMuted(s.muted);
  CD3DContext* context = GetD3DContext();
  if (!context->IsReady()) return;
  int32_t desktopW = 0, desktopH = 0;
  PlatformDesktopSize(&desktopW, &desktopH);
  if (s.hasWindow && context->Kind == WindowKindWindowed && s.windowWidth <= desktopW &&
      s.windowHeight <= desktopH) {
    // A window whose client area would lie off the desktop keeps the place it was given.
    bool onScreen = s.windowX < desktopW && s.windowY < desktopH && s.windowX + s.windowWidth > 0 &&
                    s.windowY + s.windowHeight > 0;
    // With a desktop 1920 wide, x = 1919 still counts as on screen and 1920 does not; at x = -800
    // a window 800 wide ends at 0 and is off.
    if (onScreen) {
      context->WindowX = s.windowX;
      context->WindowY = s.windowY;
    }
    // A window on the desktop is switched even at an unchanged size, since its place may differ.
    // One that lies off it is switched only for a new size.
    if (onScreen || s.windowWidth != context->Width || s.windowHeight != context->Height)
      context->TrySetMode(s.windowWidth, s.windowHeight, -1, WindowKindWindowed);
  }
  if (s.maximised && context->Kind == WindowKindWindowed)
    context->WindowMaximised = 1;  // the way back from full screen maximises it
  if (s.fullScreen) {
    // Kind, size and depth must all match. When no listed mode does, the loop ends without a
    // switch and the game stays in its window.
    for (int32_t i = 0; i < context->ModeCount(); ++i) {
      const DisplayMode* mode = context->GetMode(i);
      if (mode->Kind == WindowKindFullScreen && mode->Width == s.modeWidth &&
          mode->Height == s.modeHeight && mode->BitsPerPixel == s.modeBits) {
        ApplyDisplayMode(mode->Width, mode->Height, mode->BitsPerPixel, mode->Kind);
        break;
      }
    }
  }
  // Kind is read again because the loop above may have gone full screen; in that case only the
  // flag set earlier remains.
  if (s.maximised && context->Kind == WindowKindWindowed) PlatformMaximiseWindow(context->Window);
}
