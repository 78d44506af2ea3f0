// Web backend: what the page does not have yet. The display and 3D device (a WebGL 2 device,
// still to be written) refuse to open, so that start-up stops with its own line; the sound
// device does not open either, and the game then plays silently. Screenshots are not taken.
#include "platform/failure.h"
#include "platform/platform_audio.h"
#include "platform/platform_capture.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

// Answers the display, 3D, sound and screenshot calls with fixed refusals, so that a program can
// link and run its start-up without any of these devices. Calls that would create or look up an
// object return null, calls that report success return false, and releases do nothing. No state is
// kept between calls, so their order does not matter. Only the display's creation records a
// reason, before its null return, because the pointer alone cannot carry one. The sound and
// screenshot functions share names and signatures with audio.cpp and screenshot.cpp, so one
// program cannot link both sets.
PlatformDisplay* PlatformCreateDisplay() {
  NoteFailure("this page has no WebGL 2 device yet");
  return nullptr;
}
// Takes null as well, the one value that creation here hands out, so a clean-up path may call it
// without a check.
void PlatformReleaseDisplay(PlatformDisplay*) {}
// The callback is not called even once, so whatever context points at stays as the caller prepared
// it.
bool PlatformEnumDisplayModes(PlatformDisplay*, DisplayModeCallback, void*) { return false; }
bool PlatformSetCooperativeLevel(PlatformDisplay*, PlatformWindow*, uint32_t) { return false; }
bool PlatformSetDisplayMode(PlatformDisplay*, int32_t, int32_t, int32_t, int32_t, uint32_t) {
  return false;
}
bool PlatformRestoreDisplayMode(PlatformDisplay*) { return false; }
PlatformSurface* PlatformCreateSurface(PlatformDisplay*, const SurfaceDesc*) { return nullptr; }
void PlatformReleaseSurface(PlatformSurface*) {}
PlatformSurface* PlatformGetAttachedSurface(PlatformSurface*, uint32_t) { return nullptr; }
bool PlatformAddAttachedSurface(PlatformSurface*, PlatformSurface*) { return false; }
bool PlatformDeleteAttachedSurfaces(PlatformSurface*) { return false; }
bool PlatformSetClipWindow(PlatformDisplay*, PlatformSurface*, PlatformWindow*) { return false; }
// Here false means "not lost" rather than a failure. Answering true would send a caller on to
// restore a surface, and the restore calls below can only fail.
bool PlatformSurfaceIsLost(PlatformSurface*) { return false; }
bool PlatformRestoreSurface(PlatformSurface*) { return false; }
bool PlatformRestoreAllSurfaces(PlatformDisplay*) { return false; }
bool PlatformFlip(PlatformSurface*, uint32_t) { return false; }
bool PlatformBlit(PlatformSurface*, const WindowRect*, PlatformSurface*, uint32_t) { return false; }
// The description is left unwritten: a caller must test the result before it reads any field.
bool PlatformGetSurfaceDesc(PlatformSurface*, SurfaceDesc*) { return false; }
bool PlatformLockSurface(PlatformSurface*, uint32_t, SurfaceLock*) { return false; }
bool PlatformUnlockSurface(PlatformSurface*) { return false; }
PlatformPalette* PlatformCreatePalette(PlatformDisplay*, uint32_t, const uint8_t*) {
  return nullptr;
}
void PlatformReleasePalette(PlatformPalette*) {}
bool PlatformSetSurfacePalette(PlatformSurface*, PlatformPalette*) { return false; }
Platform3D* PlatformGet3D(PlatformDisplay*) { return nullptr; }
void PlatformRelease3D(Platform3D*) {}
// As with the display modes, false comes back without a single callback, so a caller's list of
// formats stays empty.
bool PlatformEnumDepthFormats(Platform3D*, int32_t, PixelFormatCallback, void*) { return false; }
PlatformDevice* PlatformCreateDevice(Platform3D*, int32_t, PlatformSurface*) { return nullptr; }
void PlatformReleaseDevice(PlatformDevice*) {}
bool PlatformGetDeviceCaps(PlatformDevice*, DeviceCaps*) { return false; }
bool PlatformEnumTextureFormats(PlatformDevice*, PixelFormatCallback, void*) { return false; }
bool PlatformSetRenderState(PlatformDevice*, uint32_t, uint32_t) { return false; }
bool PlatformSetTextureStageState(PlatformDevice*, uint32_t, uint32_t, uint32_t) { return false; }
bool PlatformSetTexture(PlatformDevice*, uint32_t, PlatformSurface*) { return false; }
bool PlatformSetTransform(PlatformDevice*, uint32_t, const float*) { return false; }
bool PlatformSetLight(PlatformDevice*, uint32_t, const DeviceLight*) { return false; }
bool PlatformLightEnable(PlatformDevice*, uint32_t, bool) { return false; }
bool PlatformSetMaterial(PlatformDevice*, const DeviceMaterial*) { return false; }
bool PlatformSetViewport(PlatformDevice*, const DeviceViewport*) { return false; }
bool PlatformClear(PlatformDevice*, uint32_t, uint32_t, float, uint32_t) { return false; }
bool PlatformBeginScene(PlatformDevice*) { return false; }
bool PlatformEndScene(PlatformDevice*) { return false; }
// The arguments are not looked at, so even a draw of 0 vertices returns false; the WebGL 2 device
// returns true for a valid draw of 0.
bool PlatformDrawPrimitive(PlatformDevice*, uint32_t, uint32_t, const void*, uint32_t, uint32_t) {
  return false;
}
bool PlatformDrawIndexedPrimitive(PlatformDevice*, uint32_t, uint32_t, const void*, uint32_t,
                                  const uint16_t*, uint32_t, uint32_t) {
  return false;
}
// Null is the whole answer and no failure is noted, unlike for the display. audio.cpp differs: it
// returns a live device even when OpenAL does not open.
AudioDevice* PlatformAudioOpen() { return nullptr; }
bool PlatformAudioBeginUpdate(AudioDevice*) { return false; }
void PlatformAudioClose(AudioDevice*) {}
bool PlatformAudioSetCooperativeLevel(AudioDevice*, PlatformWindow*, AudioCooperation) {
  return false;
}
bool PlatformAudioGetSpeakerConfig(AudioDevice*, uint32_t*) { return false; }
bool PlatformAudioSetSpeakerConfig(AudioDevice*, uint32_t) { return false; }
AudioBuffer* PlatformAudioCreatePrimary(AudioDevice*) { return nullptr; }
AudioListener* PlatformAudioGetListener(AudioBuffer*) { return nullptr; }
bool PlatformAudioSetFormat(AudioBuffer*, const AudioFormat*) { return false; }
AudioBuffer* PlatformAudioCreateBuffer(AudioDevice*, const AudioFormat*, uint32_t) {
  return nullptr;
}
AudioBuffer* PlatformAudioDuplicate(AudioDevice*, AudioBuffer*) { return nullptr; }
AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer*) { return nullptr; }
// Neither the address nor the size is set, so after false there is nothing to write to and no
// unlock is due.
bool PlatformAudioLock(AudioBuffer*, void**, uint32_t*) { return false; }
bool PlatformAudioUnlock(AudioBuffer*, void*, uint32_t) { return false; }
bool PlatformAudioPlay(AudioBuffer*) { return false; }
bool PlatformAudioStop(AudioBuffer*) { return false; }
bool PlatformAudioSetCurrentPosition(AudioBuffer*, uint32_t) { return false; }
// False says that the status is unknown, not that the buffer has stopped; the status itself is not
// written.
bool PlatformAudioGetStatus(AudioBuffer*, uint32_t*) { return false; }
bool PlatformAudioSetVolume(AudioBuffer*, int32_t) { return false; }
bool PlatformAudioSetFrequency(AudioBuffer*, uint32_t) { return false; }
bool PlatformAudioSetPosition(AudioBuffer3D*, float, float, float) { return false; }
bool PlatformAudioSetVelocity(AudioBuffer3D*, float, float, float) { return false; }
bool PlatformAudioSetListenerPosition(AudioListener*, float, float, float) { return false; }
bool PlatformAudioSetListenerOrientation(AudioListener*, float, float, float, float, float, float) {
  return false;
}
void PlatformAudioRelease3D(AudioBuffer3D*) {}
void PlatformAudioReleaseListener(AudioListener*) {}
void PlatformAudioReleaseBuffer(AudioBuffer*) {}
bool PlatformWriteScreenshot(const char*, char* reason, int32_t capacity) {
  // Leaves an empty, terminated text, so the caller can print the reason without checking it. A
  // capacity of 1 is enough for the terminator; with 0 or less the buffer is not touched.
  if (capacity > 0) reason[0] = 0;
  return false;
}
