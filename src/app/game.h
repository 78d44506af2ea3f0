// The game object: run state, start-up loading of every asset, one tick, one frame, and the
// commands that pause, step, continue, reset and end the game.
#pragma once
#include <cstdint>

#include "app/statics.h"
#include "math/types.h"
#include "resource/file_loader.h"

/// Run-state bits.
enum RunStateBit : int32_t {
  RunBit = 0x0001,   ///< the simulation advances every tick
  StepBit = 0x0002,  ///< advance exactly one tick
  EndBit = 0x8000,   ///< the game is over: the next tick reports the end
};

/// Command numbers.
enum GameCommand : uint32_t {
  CommandPause = 40001,
  CommandToggle = 40002,
  CommandStep = 40003,
  CommandExit = 40004,
  CommandContinue = 40005,
  CommandReset = 40006,
  CommandDisplayMode = 40007,
};

/// A sound request of the last tick that returned a voice (for the headless runner).
struct TickSound {
  uint16_t index;  ///< sound number in bank 0
  int32_t volume;  ///< the voice's volume right after the request
  bool placed;     ///< a position was given
  Vec3 position;   ///< the copied position
};

/// Capacity of the per-tick sound record: one launch and one impact per ball at most.
inline constexpr int TickSoundCapacity = 32;

/// The game object. One static instance exists (GetGame, app/statics.h).
class CGame {
 public:
  CGame();
  virtual ~CGame();

  /// Loads every asset; every step is attempted and failures undone. False on any failure.
  bool Init();
  /// One tick: 0, or -1 when the game has ended.
  int32_t Tick();
  /// Draws one frame.
  void Render();
  /// 1 when command is one of the six game commands (and acts on it), else 0.
  int32_t OnCommand(uint32_t command);
  /// 0 continue, 1 pause, -1 toggle, -2 single step; the change applies at the next tick. 0.
  int32_t RequestRun(int32_t request);
  /// Empties the pool; running from the next tick with no transition seen. 1.
  int32_t Reset();
  /// The next tick reports the end.
  void End();
  /// Releases everything Init made; harmless when repeated.
  void Shutdown();
  /// Releases the sound bank, the menu, the particles, the ball visuals and the field, the
  /// steps that a failed Init and Shutdown share; harmless when repeated.
  void ReleaseAssets();

  CD3DContext* Context;    ///< none until Init
  int32_t RequestedState;  ///< run state wanted for the next tick
  int32_t CurrentState;    ///< run state of the tick in progress
  int32_t TickCount;       ///< running ticks since the last reset or end
  uint32_t Input;          ///< this tick's combined input word

  TickSound Sounds[TickSoundCapacity];  ///< sound requests of the last tick that got a voice
  int32_t SoundCount;                   ///< entries of Sounds in use
};

/// Once per tick, running or paused: CCamera::Update with the tick's input word, then the
/// sound listener follows the new view.
void CameraTick(int32_t running, uint32_t input);

/// The font file, read whole at start-up.
extern LoadedFile FontFile;

/// Loads the field's assets (resources 3 to 6, the field texture, the camera); false on failure.
bool LoadFieldAssets();
/// Nothing to release; true.
bool ReleaseFieldAssets();

/// Switches the running game to the field archive at the path the archives read it from now
/// (SetFieldArchivePath first): reads it, refuses it when its hash is not *expectedHash (when
/// given), puts it through the start-up check and loads its mesh, texture, collision mesh and
/// shadow volume in place of the current field's; then no ball or particle is left, and the
/// camera stays where it is. The archive's hash in *hash. False with a failure note, the
/// current field still in play.
bool SwitchFieldArchive(const uint64_t* expectedHash, uint64_t* hash);
