// Win32 backend: the sound device on DirectSound. Each call of the layer is the DirectSound
// call of the same name on the interface behind the handle. What the layer promises and
// DirectSound does not do by itself is done here:
// - volumes and frequencies are held to the layer's ranges (DirectSound refuses others);
// - a new static buffer is silent (8-bit samples at 0x80), at least DSBSIZE_MIN bytes long,
//   and its wave format's block align and byte rate follow from its samples (audio_words.h);
// - a position outside the samples is refused, one inside starts at a whole frame;
// - locking a lost buffer restores it first;
// - the speaker words are mono and stereo, and handing back the one the device has keeps the
//   device's own configuration (its layout and speaker geometry);
// - a cooperative level set without a window is set for the desktop window;
// - releasing a buffer releases the 3D controls or listener still held on it, and closing the
//   device releases every buffer still held.
// The game's coordinates are DirectSound's own (left-handed, y up, +z ahead of a listener that
// is not turned), so positions and orientations pass unchanged. Every 3D setting is applied
// at once (DS3D_IMMEDIATE): the layer has no point where deferred settings would be committed.
//
// Where DirectSound opens no device (no sound hardware, no sound server), the game runs on
// the silent device of audio_silent.h and says so once.
#include <cstdio>
#include <cstring>

#include "platform/common/audio_rules.h"
#include "platform/common/audio_silent.h"
#include "platform/win32/directsound_handles.h"

struct AudioDevice {
  IDirectSound* sound;  ///< none on the silent device
  bool open;
};

struct AudioListener {
  IDirectSound3DListener* listener;  ///< none on the silent device
  bool live;
};

struct AudioBuffer3D {
  IDirectSound3DBuffer* controls;  ///< none on the silent device
  bool live;
};

struct AudioBuffer {
  bool live;
  bool primary;
  IDirectSoundBuffer* buffer;  ///< none on the silent device
  AudioFormat format;          ///< a static buffer's samples
  uint32_t bytes;              ///< length of a static buffer's sample memory
  AudioBuffer3D controls;      ///< a static buffer's
  AudioListener listener;      ///< the primary buffer's
  SilentBuffer silent;         ///< a static buffer on the silent device
};

namespace {

/// Buffers held at once, the primary one included.
constexpr int BufferCapacity = 1024;

/// A static buffer: samples kept by DirectSound, with 3D, frequency and volume controls (no pan:
/// the layer sets none, a sound's direction comes from its 3D position).
constexpr DWORD StaticBufferFlags =
    DSBCAPS_STATIC | DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;

AudioDevice Device;
AudioBuffer Buffers[BufferCapacity];
bool SaidSilent = false;

bool LiveDevice(const AudioDevice* device) { return device == &Device && Device.open; }
bool LiveStatic(const AudioBuffer* buffer) { return buffer && buffer->live && !buffer->primary; }
bool LivePrimary(const AudioBuffer* buffer) { return buffer && buffer->live && buffer->primary; }

AudioBuffer* NewBuffer() {
  for (AudioBuffer& buffer : Buffers) {
    if (!buffer.live) {
      buffer = AudioBuffer{};
      buffer.live = true;
      return &buffer;
    }
  }
  return nullptr;
}

/// Asks a buffer for another of its interfaces; true when it gives it, or when there is no
/// buffer to ask (the silent device's).
template <typename Interface>
bool Query(IDirectSoundBuffer* buffer, REFIID id, Interface** out) {
  if (!buffer) return true;
  if (SUCCEEDED(buffer->QueryInterface(id, reinterpret_cast<void**>(out)))) return true;
  *out = nullptr;
  return false;
}

/// Locks the whole of a buffer's samples (one piece: the lock starts at the start).
HRESULT LockAll(IDirectSoundBuffer* buffer, void** bytes, DWORD* size) {
  void* rest = nullptr;
  DWORD restSize = 0;
  return buffer->Lock(0, 0, bytes, size, &rest, &restSize, DSBLOCK_ENTIREBUFFER);
}

/// Makes the DirectSound buffer of a static buffer of at least bytes sample bytes in its
/// format, silent; its memory length is the one DirectSound gives it.
bool MakeStatic(AudioBuffer* b, uint32_t bytes) {
  WAVEFORMATEX wave = DirectSoundFormat(b->format);
  DSBUFFERDESC desc = {};  // the 3D algorithm GUID_NULL: DirectSound's default
  desc.dwSize = sizeof desc;
  desc.dwFlags = StaticBufferFlags;
  desc.dwBufferBytes = bytes < DSBSIZE_MIN ? DSBSIZE_MIN : bytes;
  desc.lpwfxFormat = &wave;
  if (FAILED(Device.sound->CreateSoundBuffer(&desc, &b->buffer, nullptr))) {
    b->buffer = nullptr;
    return false;
  }
  void* memory = nullptr;
  DWORD size = 0;
  bool silent = SUCCEEDED(LockAll(b->buffer, &memory, &size));
  if (silent) {
    std::memset(memory, b->format.bitsPerSample == 8 ? 0x80 : 0, size);
    silent = SUCCEEDED(b->buffer->Unlock(memory, size, nullptr, 0));
  }
  if (!silent) {
    b->buffer->Release();
    b->buffer = nullptr;
    return false;
  }
  b->bytes = size;
  return true;
}

}  // namespace

// --- The device -----------------------------------------------------------------------------

AudioDevice* PlatformAudioOpen() {
  if (Device.open) return nullptr;  // one device at a time
  Device = AudioDevice{};
  if (FAILED(DirectSoundCreate(nullptr, &Device.sound, nullptr))) {
    Device.sound = nullptr;
    if (!SaidSilent) {
      const char* line = "kulo01: no audio device, running without sound\n";
      OutputDebugStringA(line);
      std::fputs(line, stderr);
      SaidSilent = true;
    }
  }
  Device.open = true;
  return &Device;
}

bool PlatformAudioBeginUpdate(AudioDevice* device) {
  return LiveDevice(device);  // DirectSound and the silent device keep their own time
}

void PlatformAudioClose(AudioDevice* device) {
  if (!LiveDevice(device)) return;
  for (AudioBuffer& buffer : Buffers) {
    if (!buffer.primary) PlatformAudioReleaseBuffer(&buffer);
  }
  for (AudioBuffer& buffer : Buffers) PlatformAudioReleaseBuffer(&buffer);
  if (Device.sound) Device.sound->Release();
  Device = AudioDevice{};
}

bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow* window,
                                      AudioCooperation level) {
  DWORD flags = DirectSoundCooperation(level);
  if (!LiveDevice(device) || !flags) return false;
  if (!Device.sound) return true;
  HWND hwnd = Win32WindowHandle(window);
  return SUCCEEDED(Device.sound->SetCooperativeLevel(hwnd ? hwnd : GetDesktopWindow(), flags));
}

bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers) {
  if (!LiveDevice(device) || !speakers) return false;
  uint32_t word = AudioSpeakersStereo;  // the silent device's
  DWORD configuration = 0;
  if (Device.sound) {
    if (FAILED(Device.sound->GetSpeakerConfig(&configuration))) return false;
    word = SpeakersFromDirectSound(configuration);
    if (!word) return false;
  }
  *speakers = word;
  return true;
}

bool PlatformAudioSystemSpeakerConfig(AudioDevice* device, uint32_t* configuration) {
  if (!LiveDevice(device) || !configuration) return false;
  if (!Device.sound) return PlatformAudioGetSpeakerConfig(device, configuration);
  DWORD own = 0;
  if (FAILED(Device.sound->GetSpeakerConfig(&own))) return false;
  *configuration = own;
  return true;
}

bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t speakers) {
  DWORD wanted = DirectSoundSpeakers(speakers);
  if (!LiveDevice(device) || !wanted) return false;
  if (!Device.sound) return true;
  DWORD current = 0;
  if (SUCCEEDED(Device.sound->GetSpeakerConfig(&current)) &&
      SpeakersFromDirectSound(current) == speakers) {
    return true;  // the device keeps its own configuration of that layout
  }
  return SUCCEEDED(Device.sound->SetSpeakerConfig(wanted));
}

AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device) {
  if (!LiveDevice(device)) return nullptr;
  AudioBuffer* buffer = NewBuffer();
  if (!buffer) return nullptr;
  buffer->primary = true;
  if (Device.sound) {
    DSBUFFERDESC desc = {};  // no length and no format: the mix is DirectSound's
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    if (FAILED(Device.sound->CreateSoundBuffer(&desc, &buffer->buffer, nullptr))) {
      *buffer = AudioBuffer{};
      return nullptr;
    }
  }
  return buffer;
}

AudioListener* PlatformAudioGetListener(AudioBuffer* primary) {
  if (!LivePrimary(primary)) return nullptr;
  AudioListener* listener = &primary->listener;
  if (!listener->live && !Query(primary->buffer, IID_IDirectSound3DListener, &listener->listener)) {
    return nullptr;
  }
  listener->live = true;
  return listener;
}

bool PlatformAudioSetFormat(AudioBuffer* primary, const AudioFormat* format) {
  if (!LivePrimary(primary) || !format || !AudioFormatPlayable(*format)) return false;
  if (!primary->buffer) return true;
  WAVEFORMATEX wave = DirectSoundFormat(*format);
  return SUCCEEDED(primary->buffer->SetFormat(&wave));
}

// --- Static buffers -------------------------------------------------------------------------

AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes) {
  if (!LiveDevice(device) || !format || !AudioFormatPlayable(*format) || bytes == 0) {
    return nullptr;
  }
  AudioBuffer* buffer = NewBuffer();
  if (!buffer) return nullptr;
  buffer->format = *format;
  bool made = false;
  if (Device.sound) {
    made = MakeStatic(buffer, bytes);
  } else {
    buffer->bytes = bytes;
    made = SilentCreate(&buffer->silent, *format, bytes);
  }
  if (!made) {
    *buffer = AudioBuffer{};
    return nullptr;
  }
  return buffer;
}

AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  if (!LiveDevice(device) || !LiveStatic(original)) return nullptr;
  AudioBuffer* buffer = NewBuffer();
  if (!buffer) return nullptr;
  buffer->format = original->format;
  buffer->bytes = original->bytes;
  if (!Device.sound) {
    SilentDuplicate(&buffer->silent, original->silent);
  } else if (FAILED(Device.sound->DuplicateSoundBuffer(original->buffer, &buffer->buffer))) {
    *buffer = AudioBuffer{};
    return nullptr;
  }
  return buffer;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return nullptr;
  AudioBuffer3D* controls = &buffer->controls;
  if (!controls->live && !Query(buffer->buffer, IID_IDirectSound3DBuffer, &controls->controls)) {
    return nullptr;
  }
  controls->live = true;
  return controls;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  if (!LiveStatic(buffer) || !bytes || !size) return false;
  if (!buffer->buffer) {
    *bytes = SilentBytes(buffer->silent);
    *size = SilentSize(buffer->silent);
    return true;
  }
  void* memory = nullptr;
  DWORD length = 0;
  HRESULT hr = LockAll(buffer->buffer, &memory, &length);
  if (hr == DSERR_BUFFERLOST && SUCCEEDED(buffer->buffer->Restore())) {
    hr = LockAll(buffer->buffer, &memory, &length);
  }
  if (FAILED(hr)) return false;
  *bytes = memory;
  *size = length;
  return true;
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size) {
  if (!LiveStatic(buffer)) return false;
  if (!buffer->buffer) {
    return bytes == SilentBytes(buffer->silent) && size <= SilentSize(buffer->silent);
  }
  return SUCCEEDED(buffer->buffer->Unlock(bytes, size, nullptr, 0));
}

bool PlatformAudioPlay(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  if (!buffer->buffer) {
    SilentPlay(&buffer->silent);
    return true;
  }
  return SUCCEEDED(buffer->buffer->Play(0, 0, 0));  // once, no looping
}

bool PlatformAudioStop(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  if (!buffer->buffer) {
    SilentStop(&buffer->silent);
    return true;
  }
  return SUCCEEDED(buffer->buffer->Stop());
}

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  if (!LiveStatic(buffer) || offset >= buffer->bytes) return false;
  uint32_t at = AudioFrameStart(offset, buffer->format);
  if (!buffer->buffer) {
    SilentSetPosition(&buffer->silent, at);
    return true;
  }
  return SUCCEEDED(buffer->buffer->SetCurrentPosition(at));
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!LiveStatic(buffer) || !status) return false;
  if (!buffer->buffer) {
    *status = SilentPlaying(&buffer->silent) ? AudioStatusPlaying : 0u;
    return true;
  }
  DWORD bits = 0;
  if (FAILED(buffer->buffer->GetStatus(&bits))) return false;
  *status = StatusFromDirectSound(bits);
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t volume) {
  if (!LiveStatic(buffer)) return false;
  return !buffer->buffer || SUCCEEDED(buffer->buffer->SetVolume(AudioClampVolume(volume)));
}

bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  if (!LiveStatic(buffer)) return false;
  uint32_t rate = AudioPlayingFrequency(frequency, buffer->format.samplesPerSecond);
  if (!buffer->buffer) {
    SilentSetFrequency(&buffer->silent, rate);
    return true;
  }
  return SUCCEEDED(buffer->buffer->SetFrequency(rate));
}

// --- 3D -------------------------------------------------------------------------------------

bool PlatformAudioSetPosition(AudioBuffer3D* controls, float x, float y, float z) {
  if (!controls || !controls->live) return false;
  return !controls->controls || SUCCEEDED(controls->controls->SetPosition(x, y, z, DS3D_IMMEDIATE));
}

bool PlatformAudioSetVelocity(AudioBuffer3D* controls, float x, float y, float z) {
  if (!controls || !controls->live) return false;
  return !controls->controls || SUCCEEDED(controls->controls->SetVelocity(x, y, z, DS3D_IMMEDIATE));
}

bool PlatformAudioSetListenerPosition(AudioListener* listener, float x, float y, float z) {
  if (!listener || !listener->live) return false;
  return !listener->listener || SUCCEEDED(listener->listener->SetPosition(x, y, z, DS3D_IMMEDIATE));
}

bool PlatformAudioSetListenerOrientation(AudioListener* listener, float frontX, float frontY,
                                         float frontZ, float topX, float topY, float topZ) {
  if (!listener || !listener->live) return false;
  return !listener->listener || SUCCEEDED(listener->listener->SetOrientation(
                                    frontX, frontY, frontZ, topX, topY, topZ, DS3D_IMMEDIATE));
}

// --- Release --------------------------------------------------------------------------------

void PlatformAudioRelease3D(AudioBuffer3D* controls) {
  if (!controls || !controls->live) return;
  if (controls->controls) controls->controls->Release();
  *controls = AudioBuffer3D{};
}

void PlatformAudioReleaseListener(AudioListener* listener) {
  if (!listener || !listener->live) return;
  if (listener->listener) listener->listener->Release();
  *listener = AudioListener{};
}

void PlatformAudioReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer || !buffer->live) return;
  PlatformAudioRelease3D(&buffer->controls);
  PlatformAudioReleaseListener(&buffer->listener);
  if (buffer->buffer) {
    if (!buffer->primary) buffer->buffer->Stop();
    buffer->buffer->Release();  // shared samples go with their last buffer
  }
  SilentRelease(&buffer->silent);
  *buffer = AudioBuffer{};
}

// --- The interfaces behind the handles ------------------------------------------------------

IDirectSound* DirectSoundOf(AudioDevice* device) {
  return LiveDevice(device) ? Device.sound : nullptr;
}

IDirectSoundBuffer* DirectSoundBufferOf(AudioBuffer* buffer) {
  return buffer && buffer->live ? buffer->buffer : nullptr;
}

IDirectSound3DBuffer* DirectSound3DOf(AudioBuffer3D* controls) {
  return controls && controls->live ? controls->controls : nullptr;
}

IDirectSound3DListener* DirectSoundListenerOf(AudioListener* listener) {
  return listener && listener->live ? listener->listener : nullptr;
}
