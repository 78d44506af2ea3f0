// The game object.
#include "app/game.h"

#include "app/data_check.h"
#include "app/fields.h"
#include "app/input.h"
#include "app/main_loop.h"
#include "app/window_proc.h"
#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "graphics/field_assets.h"
#include "overlay/font2d.h"
#include "overlay/menu.h"
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/physics_tick.h"
#include "platform/failure.h"
#include "resource/archives.h"
#include "scene/ball_visuals.h"
#include "scene/frame_render.h"
#include "scene/particles.h"
#include "sound/sound_system.h"

// Connects the resource archives, physics, particles, camera, menu, sound and drawing through one
// game object. Init hands archive bytes to the subsystems; each Tick then takes over the requested
// run state, steps physics, particles and camera in that order, and runs the menu as well while
// paused. Pause, toggle, step and continue only write the requested state, so they show at the
// next tick, whereas reset and end overwrite the current state too. Physics reaches sound and
// particles through the callbacks defined here.
LoadedFile FontFile = {};

namespace {

/// Resource 8 while the sound bank is registered with the sound system.
Extent SoundBankData = {};

/// Sound requests of the physics: play, and remember the ones that got a voice.
void PlayEffectSound(uint16_t index, const Vec3* position, float volume) {
  CSoundSystem* sound = GetSoundSystem();
  Voice* voice =
      position ? sound->PlayAt(0, index, position, nullptr, volume, 1.0f) : sound->Play(0, index);
  CGame* game = GetGame();
  // A request without a voice is not recorded. Once 32 entries are in use, further sounds still
  // play and only their records are dropped.
  if (!voice || game->SoundCount >= TickSoundCapacity) return;
  TickSound& record = game->Sounds[game->SoundCount++];
  record.index = index;
  // Read from the voice because the volume argument is not passed on when there is no position.
  record.volume = voice->volume;
  record.placed = position != nullptr;
  record.position = position ? *position : Vec3{0, 0, 0};
}

void EmitEffectParticle(const Vec3& position, const Vec3& velocity) {
  EmitParticle(&position, &velocity, 0);
}

constexpr PhysicsEffects GameEffects = {PlayEffectSound, EmitEffectParticle};

int32_t MenuCommand(uint32_t command) { return GetGame()->OnCommand(command); }

constexpr MenuHost GameMenuHost = {MenuCommand, ApplyDisplayMode, PickListedField};

// The menu issues the game's commands under its own names.
static_assert(MenuCommandContinue == CommandContinue);
static_assert(MenuCommandExit == CommandExit);

}  // namespace

CGame::CGame()
    : Context(nullptr),
      RequestedState(0),
      CurrentState(0),
      TickCount(0),
      Input(0),
      Sounds{},
      SoundCount(0) {
  // The sound bank and font records live outside the object; clearing them here lets Shutdown run
  // before any Init and find nothing to release.
  SoundBankData = Extent{nullptr, 0};
  ClearLoadedFile(&FontFile);
}

CGame::~CGame() { Shutdown(); }

namespace {

/// The field's resources from the loaded field archive: mesh, texture, shadow volume and the
/// collision mesh the physics reads; false with a failure note.
bool LoadFieldResources() {
  Field.mesh = GetResource(ResFieldMesh);
  Field.textureImage = GetResource(ResFieldTexture);
  Field.shadowMesh = GetResource(ResFieldShadow);
  Field.collisionMesh = GetResource(ResCollisionMesh);
  CD3DContext* context = GetGame()->Context;
  Field.texture = context->CreateTexture(Field.textureImage,
                                         TextureArchive | TextureCompressed | TextureLayoutChain);
  // Failures name the field's own file: the shipped one, an arena or one given to the game.
  char path[DataPathCapacity];
  if (!ArchivePath(FieldArchiveIndex, path)) path[0] = 0;
  if (!Field.texture) {
    NoteFailure("cannot make the field texture (%s entry 1)", path);
    return false;
  }
  // The collision mesh is read in place for the whole run: refuse a damaged one now, saying
  // what is wrong with it (checked here first, so that the line names the file).
  DataFault why = {};
  if (!CheckCollisionMesh(Field.collisionMesh, &why) || !SetCollisionMesh(Field.collisionMesh)) {
    NoteFailure("the field's collision mesh (%s entry 2) is damaged: %s", path, why.text);
    return false;
  }
  return true;
}

/// Forgets the field's resources and releases its texture.
void ReleaseFieldResources(CD3DContext* context) {
  ClearCollisionMesh();
  if (Field.texture) context->ReleaseTextures(Field.texture);
  Field = FieldAssets{};
}

}  // namespace

bool LoadFieldAssets() {
  if (!LoadFieldResources()) return false;
  CD3DContext* context = GetGame()->Context;
  CCamera* camera = GetCamera();
  camera->Attach(context);
  camera->SetTarget(&DefaultTarget);
  return true;
}

bool ReleaseFieldAssets() {
  // The field is read in place from its archive: forget it before the archive can go. (The
  // field texture itself goes with the texture table.)
  ClearCollisionMesh();
  Field = FieldAssets{};
  return true;
}

bool SwitchFieldArchive(const uint64_t* expectedHash, uint64_t* hash) {
  char path[DataPathCapacity];
  if (!ArchivePath(FieldArchiveIndex, path)) {
    NoteFailure("the field's path is too long");
    return false;
  }
  LoadedFile file = {};
  if (!ReadWholeFile(path, 16, &file)) return false;
  *hash = FieldHash(file.Data, file.Size);
  if (expectedHash && *hash != *expectedHash) {
    NoteFailure("%s is not the field the recording was played on (its hash is %016llx)", path,
                static_cast<unsigned long long>(*hash));
    FreeLoadedFile(&file);
    return false;
  }
  if (!SwapFieldArchive(&file)) {
    FreeLoadedFile(&file);
    return false;
  }
  // From here file holds the current field's archive, until the new one is in play.
  CD3DContext* context = GetGame()->Context;
  bool switched = CheckLoadedGameData();
  if (switched) {
    ReleaseFieldResources(context);
    switched = LoadFieldResources();
    if (!switched) ReleaseFieldResources(context);
  }
  if (!switched) {
    SwapFieldArchive(&file);
    // The current field's resources were sound a moment ago: they load again.
    if (!Field.mesh.data) LoadFieldResources();
    FreeLoadedFile(&file);
    return false;
  }
  FreeLoadedFile(&file);
  BallPoolReset();
  ParticleSystemClear();
  return true;
}

void CGame::ReleaseAssets() {
  // A non-null data pointer doubles as the mark that bank 0 is registered. Clearing it afterwards
  // keeps a second call from releasing the bank again.
  if (SoundBankData.data) {
    GetSoundSystem()->ReleaseBank(0);
    SoundBankData = Extent{nullptr, 0};
  }
  MenuSystemRelease();
  ParticleSystemRelease(Context);
  ReleaseBallVisuals(Context);
  ReleaseFieldAssets();
}

bool CGame::Init() {
  Context = GetD3DContext();
  // The later steps fetch their resources from the archives, so nothing else is attempted without
  // them.
  if (!LoadArchives()) return false;
  // Counted instead of returned at once, so one run attempts every remaining step; a single
  // failure is enough to undo them all below.
  int failures = 0;
  if (!LoadFieldAssets()) ++failures;
  if (!LoadBallVisuals(Context)) {
    NoteFailure("cannot set up the balls (data/ball.bin)");
    ++failures;
  }
  if (!ParticleSystemInit(Context)) {
    NoteFailure("cannot make the particle texture (data/common.bin entry 1)");
    ++failures;
  }
  if (!MenuSystemInit()) ++failures;
  SoundBankData = GetResource(ResSoundBank);
  if (!SoundBankData.data) {
    NoteFailure("data/common.bin holds no sound bank");
    ++failures;
  } else if (GetSoundSystem()->LoadBank(SoundBankData, 0) < 0) {
    NoteFailure("the sound bank (data/common.bin entry 0) is damaged");
    // The bank was refused, so its extent is forgotten; otherwise ReleaseAssets would release a
    // bank that was not registered.
    SoundBankData = Extent{nullptr, 0};
    ++failures;
  }
  char fontPath[DataPathCapacity];
  if (!DataFilePath(FontFileName, fontPath) || !ReadWholeFile(fontPath, 16, &FontFile)) {
    ++failures;
  } else if (!SetFontTexture(Context, LoadedExtent(FontFile))) {
    NoteFailure("cannot make the font texture (%s)", fontPath);
    ++failures;
  }
  if (failures == 0) {
    Reset();
    return true;
  }
  ReleaseAssets();
  // ReleaseAssets does not cover the font file, which has its own buffer outside the archives.
  FreeLoadedFile(&FontFile);
  return false;
}

int32_t CGame::Tick() {
  SoundCount = 0;
  int32_t previous = CurrentState;
  CurrentState = RequestedState;
  RequestedState &= ~StepBit;
  if (CurrentState & EndBit) return -1;
  if (CurrentState != previous) {
    if (CurrentState == 0) {
      InGameMenuOpen();
    } else {
      InGameMenuClose();
    }
  }
  CCamera* camera = GetCamera();
  PhysicsInput physics = {InputPressed, AimX, AimY, &camera->View};
  if (CurrentState != 0) {
    PhysicsTick(true, physics, GameEffects);
    ParticleSystemTick(1);
    CameraTick(1, Input);
    TickCount += 1;
  } else {
    PhysicsTick(false, physics, GameEffects);
    ParticleSystemTick(0);
    // While the menu is open, Up and Down move its hot row and leave the camera as it is.
    CameraTick(0, Input & ~(InputUp | InputDown));
    MenuInput menu = {Input, InputPressed, MenuCursorX, MenuCursorY};
    InGameMenuTick(Context, menu, GameMenuHost);
  }
  return 0;
}

void CGame::Render() { RenderFrame(Context, GetCamera()); }

void CameraTick(int32_t running, uint32_t input) {
  (void)running;  // the camera moves while paused too
  CCamera* camera = GetCamera();
  camera->Update(input);
  GetSoundSystem()->SetListenerFromView(&camera->View);
}

// CommandDisplayMode is not handled here and returns 0 like an unknown number; the menu host
// carries ApplyDisplayMode as a separate callback.
int32_t CGame::OnCommand(uint32_t command) {
  switch (command) {
    case CommandPause:
      RequestRun(1);
      return 1;
    case CommandToggle:
      RequestRun(-1);
      return 1;
    case CommandStep:
      RequestRun(-2);
      return 1;
    case CommandExit:
      End();
      return 1;
    case CommandContinue:
      RequestRun(0);
      return 1;
    case CommandReset:
      Reset();
      return 1;
    default:
      return 0;
  }
}

// Each request starts from CurrentState, not from an earlier request, so the last one before a
// tick wins. Two toggles while running both compute 1 ^ 1 = 0 and the game pauses; they do not
// cancel out.
int32_t CGame::RequestRun(int32_t request) {
  switch (request) {
    case 0:
      RequestedState = CurrentState | RunBit;
      break;
    case 1:
      RequestedState = CurrentState & ~RunBit;
      break;
    case -1:
      RequestedState = CurrentState ^ RunBit;
      break;
    case -2:
      // Replaces the whole word, run bit included, so a step requested while running advances one
      // tick and then pauses.
      RequestedState = StepBit;
      break;
    default:
      break;
  }
  return 0;
}

int32_t CGame::Reset() {
  BallPoolReset();
  TickCount = 0;
  CurrentState = RequestedState = RunBit;
  return 1;
}

// Tick tests EndBit before any subsystem runs and does not clear it, so later ticks keep returning
// -1 until a Reset overwrites both states.
void CGame::End() {
  BallPoolReset();
  TickCount = 0;
  CurrentState = RequestedState = EndBit | RunBit;
}

// The order matters: the field meshes are read in place from the archives, so their users must let
// go before the archives are unloaded.
void CGame::Shutdown() {
  ReleaseAssets();
  UnloadArchives();
  FreeLoadedFile(&FontFile);
}
