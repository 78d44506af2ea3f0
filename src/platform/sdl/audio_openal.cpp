// Real backend: the sound device on OpenAL (OpenAL Soft). A static buffer is an OpenAL source
// playing an OpenAL buffer that holds its samples; a duplicate is another source on the same
// buffer. Volume becomes gain (10^(v/2000), -10000 silent), frequency becomes pitch against the
// samples' own rate, and the game's left-handed coordinates become OpenAL's right-handed ones
// by negating z. Distance model, roll-off and Doppler keep OpenAL's defaults.
//
// Without sound hardware the default device does not open. The game then runs on a silent
// device: a loopback device whose mix is rendered into nothing at the pace of the real clock,
// so that sounds still start, play for their length and end.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/common/audio_rules.h"
#include "platform/openal_shared/al_source.h"
#include "platform/platform_audio.h"
#include "platform/sdl/audio_loopback.h"
#include "platform/sdl/sdl_internal.h"

namespace {

/// Buffers the device holds at once, the primary one included.
constexpr int BufferCapacity = 520;

/// Frames rendered per call while the silent device keeps time, and the most it catches up.
constexpr int SilentChunkFrames = 1024;

}  // namespace

struct AudioDevice {
  ALCdevice* device;
  ALCcontext* context;
  bool loopback;     ///< renders only on request (tests)
  bool silent;       ///< the fallback: a loopback device rendered in real time into nothing
  ALCint channels;   ///< loopback mix layout (ALC_MONO_SOFT, ALC_STEREO_SOFT)
  ALCint type;       ///< loopback sample type (ALC_UNSIGNED_BYTE_SOFT, ALC_SHORT_SOFT)
  ALCint frequency;  ///< mix rate; 0 leaves the output's own
  int64_t rendered;  ///< silent: the clock time up to which the mix has been rendered (ns)
};

struct AudioListener {
  bool live;
};

struct AudioBuffer3D {
  AudioBuffer* owner;
  bool live;
};

/// Samples shared by a buffer and its duplicates: our copy (for locks) and OpenAL's.
struct SampleBlock {
  ALuint alBuffer;
  uint8_t* bytes;
  uint32_t size;
  int32_t users;
  AudioFormat format;
};

struct AudioBuffer {
  bool live;
  bool primary;
  ALuint source;
  SampleBlock* samples;
  uint32_t offset;  ///< where the next start plays from, while stopped
  AudioBuffer3D controls;
};

namespace {

struct LoopbackCalls {
  LPALCLOOPBACKOPENDEVICESOFT open;
  LPALCISRENDERFORMATSUPPORTEDSOFT supported;
  LPALCRENDERSAMPLESSOFT render;
};

AudioDevice Device;
AudioListener Listener;
AudioBuffer Buffers[BufferCapacity];
SampleBlock Blocks[BufferCapacity];
/// Sources of released buffers kept for the next ones, since OpenAL allocates for every
/// source it makes and for every buffer given to a source: stopped, rewound, with the
/// defaults of every property this backend sets, and still on the OpenAL buffer they played
/// (0: none), which a duplicate of the same samples takes again as it is. They go with the
/// context.
struct SpareSource {
  ALuint source;
  ALuint buffer;
};
SpareSource Spares[BufferCapacity];
int SpareCount = 0;
bool UseLoopback = false;
bool SaidSilent = false;
uint8_t SilentScratch[SilentChunkFrames * 4];

bool Loopback(LoopbackCalls* calls) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  calls->open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  calls->supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  calls->render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  return calls->open && calls->supported && calls->render;
}

int64_t NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool LiveDevice(const AudioDevice* device) { return device == &Device && Device.device; }
bool LiveStatic(const AudioBuffer* buffer) { return buffer && buffer->live && !buffer->primary; }

/// True when no OpenAL error is pending (and clears it).
bool AlOk() { return alGetError() == AL_NO_ERROR; }

bool SourcesExist() {
  for (const AudioBuffer& buffer : Buffers) {
    if (buffer.live && !buffer.primary) return true;
  }
  return false;
}

void DeleteSpareSources() {
  for (int i = 0; i < SpareCount; ++i) alDeleteSources(1, &Spares[i].source);
  alGetError();
  SpareCount = 0;
}

/// Takes the OpenAL buffer away from the spare sources that still have it.
void DetachSpares(ALuint buffer) {
  for (int i = 0; i < SpareCount; ++i) {
    if (Spares[i].buffer != buffer) continue;
    alSourcei(Spares[i].source, AL_BUFFER, 0);
    Spares[i].buffer = 0;
  }
  alGetError();
}

/// (Re)creates the context with the device's mix format.
bool MakeContext() {
  ALCint attrs[16];
  int n = 0;
  if (Device.loopback || Device.silent) {
    attrs[n++] = ALC_FORMAT_CHANNELS_SOFT;
    attrs[n++] = Device.channels;
    attrs[n++] = ALC_FORMAT_TYPE_SOFT;
    attrs[n++] = Device.type;
  }
  if (Device.frequency > 0) {
    attrs[n++] = ALC_FREQUENCY;
    attrs[n++] = Device.frequency;
  }
  attrs[n++] = ALC_MONO_SOURCES;
  attrs[n++] = 256;
  attrs[n++] = ALC_STEREO_SOURCES;
  attrs[n++] = 256;
  attrs[n++] = 0;
  if (Device.context) {
    DeleteSpareSources();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Device.context);
    Device.context = nullptr;
  }
  Device.context = alcCreateContext(Device.device, attrs);
  if (!Device.context) return false;
  if (!alcMakeContextCurrent(Device.context)) {
    alcDestroyContext(Device.context);
    Device.context = nullptr;
    return false;
  }
  alGetError();
  return true;
}

bool OpenLoopback() {
  LoopbackCalls calls;
  if (!Loopback(&calls)) return false;
  Device.device = calls.open(nullptr);
  if (!Device.device) return false;
  Device.channels = ALC_STEREO_SOFT;
  Device.type = ALC_SHORT_SOFT;
  Device.frequency = 44100;
  return true;
}

/// The silent device renders what the clock says has been played since the last time.
void KeepTime() {
  if (!Device.silent || !Device.context) return;
  int64_t now = NowNs();
  if (Device.rendered == 0) Device.rendered = now;
  int64_t frames = (now - Device.rendered) * Device.frequency / 1000000000;
  if (frames <= 0) return;
  if (frames > Device.frequency) {
    frames = Device.frequency;  // after a long pause, catch up one second at most
    Device.rendered = now;
  } else {
    Device.rendered += frames * 1000000000 / Device.frequency;
  }
  LoopbackCalls calls;
  if (!Loopback(&calls)) return;
  while (frames > 0) {
    int64_t chunk = frames < SilentChunkFrames ? frames : SilentChunkFrames;
    calls.render(Device.device, SilentScratch, static_cast<ALCsizei>(chunk));
    frames -= chunk;
  }
}

/// Gives OpenAL the block's samples (whole frames); the sources that play them are stopped and
/// detached for the moment of the upload.
bool Upload(SampleBlock* block) {
  DetachSpares(block->alBuffer);
  for (AudioBuffer& buffer : Buffers) {
    if (buffer.live && buffer.source && buffer.samples == block) {
      alSourceStop(buffer.source);
      alSourcei(buffer.source, AL_BUFFER, 0);
    }
  }
  static const uint8_t silence[4] = {};
  uint32_t frame = AudioFrameBytes(block->format);
  uint32_t size = block->size - block->size % frame;
  const void* data = size > 0 ? static_cast<const void*>(block->bytes) : silence;
  alBufferData(block->alBuffer, alshared::FormatOf(block->format), data,
               static_cast<ALsizei>(size > 0 ? size : frame),
               static_cast<ALsizei>(block->format.samplesPerSecond));
  bool ok = AlOk();
  for (AudioBuffer& buffer : Buffers) {
    if (buffer.live && buffer.source && buffer.samples == block) {
      alSourcei(buffer.source, AL_BUFFER, static_cast<ALint>(block->alBuffer));
    }
  }
  return AlOk() && ok;
}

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

/// A source as new on an OpenAL buffer: a spare one that has it already, another spare one
/// given it, or one made now.
bool TakeSource(ALuint alBuffer, ALuint* source) {
  int spare = -1;
  for (int i = 0; i < SpareCount && (spare < 0 || Spares[spare].buffer != alBuffer); ++i)
    if (spare < 0 || Spares[i].buffer == alBuffer) spare = i;
  if (spare >= 0) {
    const SpareSource taken = Spares[spare];
    Spares[spare] = Spares[--SpareCount];
    *source = taken.source;
    if (taken.buffer != alBuffer) alSourcei(*source, AL_BUFFER, static_cast<ALint>(alBuffer));
    return AlOk();
  }
  alGenSources(1, source);
  if (!AlOk()) return false;
  alSourcei(*source, AL_BUFFER, static_cast<ALint>(alBuffer));
  return AlOk();
}

/// Keeps a source of a released buffer for the next one, set back to what a new one is on
/// the buffer it has.
void GiveSource(ALuint source, ALuint alBuffer) {
  alSourceStop(source);
  alSourceRewind(source);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  alSourcef(source, AL_GAIN, 1.0f);
  alSourcef(source, AL_PITCH, 1.0f);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSource3f(source, AL_VELOCITY, 0, 0, 0);
  if (AlOk() && SpareCount < BufferCapacity) {
    Spares[SpareCount++] = SpareSource{source, alBuffer};
    return;
  }
  alDeleteSources(1, &source);
  alGetError();
}

/// A new source on the buffer's samples; false (buffer freed) on failure.
bool AddSource(AudioBuffer* buffer) {
  alGetError();
  if (!TakeSource(buffer->samples->alBuffer, &buffer->source)) {
    buffer->live = false;
    return false;
  }
  alSourcei(buffer->source, AL_LOOPING, AL_FALSE);
  if (!AlOk()) {
    GiveSource(buffer->source, buffer->samples->alBuffer);
    buffer->live = false;
    return false;
  }
  return true;
}

void ReleaseSamples(SampleBlock* block) {
  if (!block || --block->users > 0) return;
  DetachSpares(block->alBuffer);
  alDeleteBuffers(1, &block->alBuffer);
  alGetError();
  std::free(block->bytes);
  *block = SampleBlock{};
}

void ReleaseStatic(AudioBuffer* buffer) {
  GiveSource(buffer->source, buffer->samples ? buffer->samples->alBuffer : 0);
  ReleaseSamples(buffer->samples);
  *buffer = AudioBuffer{};
}

}  // namespace

// --- Loopback -------------------------------------------------------------------------------

void AudioUseLoopback(bool loopback) { UseLoopback = loopback; }

bool AudioRenderLoopback(AudioDevice* device, void* out, int32_t frames) {
  if (!LiveDevice(device) || !device->loopback || !device->context || frames < 0) return false;
  LoopbackCalls calls;
  if (!Loopback(&calls)) return false;
  calls.render(device->device, out, frames);
  return true;
}

// --- The device -----------------------------------------------------------------------------

/// Opens the default output device. Without sound hardware the sound libraries underneath
/// print their own complaints while they try; unless KULO01_DEBUG=2 asks for the libraries'
/// messages those lines are kept off standard error, where the one line of our own says what
/// happened.
static ALCdevice* OpenDefaultDevice() {
  SdlQuietLibraries quiet;
  return alcOpenDevice(nullptr);
}

AudioDevice* PlatformAudioOpen() {
  if (Device.device) return nullptr;  // one device at a time
  Device = AudioDevice{};
  if (UseLoopback) {
    if (!OpenLoopback()) return nullptr;
    Device.loopback = true;
    return &Device;
  }
  Device.device = OpenDefaultDevice();
  if (!Device.device) {
    if (!OpenLoopback()) return nullptr;
    Device.silent = true;
    if (!SaidSilent) {
      std::fputs("kulo01: no audio device, running without sound\n", stderr);
      SaidSilent = true;
    }
  }
  return &Device;
}

bool PlatformAudioBeginUpdate(AudioDevice* device) {
  if (!LiveDevice(device)) return false;
  KeepTime();
  return true;
}

void PlatformAudioClose(AudioDevice* device) {
  if (!LiveDevice(device)) return;
  for (AudioBuffer& buffer : Buffers) {
    if (buffer.live && !buffer.primary) ReleaseStatic(&buffer);
    buffer = AudioBuffer{};
  }
  Listener.live = false;
  if (Device.context) {
    DeleteSpareSources();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Device.context);
  }
  alcCloseDevice(Device.device);
  Device = AudioDevice{};
}

bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow*, AudioCooperation) {
  return LiveDevice(device);  // OpenAL devices are not tied to a window
}

bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers) {
  if (!LiveDevice(device)) return false;
  if (device->loopback || device->silent) {
    *speakers = device->channels == ALC_MONO_SOFT ? AudioSpeakersMono : AudioSpeakersStereo;
  } else {
    *speakers = AudioSpeakersStereo;  // what OpenAL mixes positional sound for by default
  }
  return true;
}

bool PlatformAudioSystemSpeakerConfig(AudioDevice* device, uint32_t* configuration) {
  return PlatformAudioGetSpeakerConfig(device, configuration);  // OpenAL names no other
}

bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t) {
  return LiveDevice(device);  // the output's layout is OpenAL's to choose
}

AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device) {
  if (!LiveDevice(device)) return nullptr;
  if (!Device.context && !MakeContext()) return nullptr;
  AudioBuffer* buffer = NewBuffer();
  if (buffer) buffer->primary = true;
  return buffer;
}

AudioListener* PlatformAudioGetListener(AudioBuffer* primary) {
  if (!primary || !primary->live || !primary->primary || !Device.context) return nullptr;
  Listener.live = true;
  return &Listener;
}

bool PlatformAudioSetFormat(AudioBuffer* primary, const AudioFormat* format) {
  if (!primary || !primary->live || !primary->primary || !AudioFormatPlayable(*format)) {
    return false;
  }
  ALCint channels = Device.channels, type = Device.type;
  if (Device.loopback || Device.silent) {
    LoopbackCalls calls;
    channels = format->channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    type = format->bitsPerSample == 8 ? ALC_UNSIGNED_BYTE_SOFT : ALC_SHORT_SOFT;
    if (!Loopback(&calls) ||
        !calls.supported(Device.device, static_cast<ALCsizei>(format->samplesPerSecond), channels,
                         type)) {
      return false;
    }
  }
  ALCint frequency = static_cast<ALCint>(format->samplesPerSecond);
  if (channels == Device.channels && type == Device.type && frequency == Device.frequency) {
    return true;
  }
  if (SourcesExist()) return false;  // the mix changes only before any sound exists
  Device.channels = channels;
  Device.type = type;
  Device.frequency = frequency;
  return MakeContext();
}

// --- Static buffers -------------------------------------------------------------------------

AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes) {
  if (!LiveDevice(device) || !Device.context || !AudioFormatPlayable(*format) || bytes == 0) {
    return nullptr;
  }
  SampleBlock* block = nullptr;
  for (SampleBlock& b : Blocks) {
    if (b.users == 0) {
      block = &b;
      break;
    }
  }
  AudioBuffer* buffer = block ? NewBuffer() : nullptr;
  if (!buffer) return nullptr;
  *block = SampleBlock{};
  block->bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
  alGetError();
  if (block->bytes) alGenBuffers(1, &block->alBuffer);
  if (!block->bytes || !AlOk()) {
    std::free(block->bytes);
    *block = SampleBlock{};
    buffer->live = false;
    return nullptr;
  }
  block->size = bytes;
  block->users = 1;
  block->format = *format;
  buffer->samples = block;
  if (!Upload(block) || !AddSource(buffer)) {
    buffer->live = false;
    ReleaseSamples(block);
    return nullptr;
  }
  return buffer;
}

AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  if (!LiveDevice(device) || !LiveStatic(original)) return nullptr;
  AudioBuffer* buffer = NewBuffer();
  if (!buffer) return nullptr;
  buffer->samples = original->samples;
  if (!AddSource(buffer)) return nullptr;
  ++buffer->samples->users;
  alshared::CopySettings(original->source, buffer->source);
  return buffer;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return nullptr;
  buffer->controls = AudioBuffer3D{buffer, true};
  return &buffer->controls;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  if (!LiveStatic(buffer)) return false;
  *bytes = buffer->samples->bytes;
  *size = buffer->samples->size;
  return true;
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size) {
  if (!LiveStatic(buffer) || bytes != buffer->samples->bytes || size > buffer->samples->size) {
    return false;
  }
  return Upload(buffer->samples);
}

bool PlatformAudioPlay(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  return alshared::Play(buffer->source, &buffer->offset);
}

bool PlatformAudioStop(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  return alshared::Stop(buffer->source, &buffer->offset, buffer->samples->format);
}

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  if (!LiveStatic(buffer) || offset >= buffer->samples->size) return false;
  return alshared::Seek(buffer->source, offset, &buffer->offset, buffer->samples->format);
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!LiveStatic(buffer)) return false;
  alGetError();
  const bool playing = alshared::Playing(buffer->source);
  if (!AlOk()) return false;
  *status = playing ? AudioStatusPlaying : 0u;  // OpenAL never loses samples
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t volume) {
  if (!LiveStatic(buffer)) return false;
  return alshared::SetVolume(buffer->source, volume);
}

bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  if (!LiveStatic(buffer)) return false;
  return alshared::SetFrequency(buffer->source, frequency,
                                buffer->samples->format.samplesPerSecond);
}

bool PlatformAudioSetPosition(AudioBuffer3D* controls, float x, float y, float z) {
  if (!controls || !controls->live || !LiveStatic(controls->owner)) return false;
  return alshared::SetVector(controls->owner->source, AL_POSITION, x, y, z);
}

bool PlatformAudioSetVelocity(AudioBuffer3D* controls, float x, float y, float z) {
  if (!controls || !controls->live || !LiveStatic(controls->owner)) return false;
  return alshared::SetVector(controls->owner->source, AL_VELOCITY, x, y, z);
}

bool PlatformAudioSetListenerPosition(AudioListener* listener, float x, float y, float z) {
  if (listener != &Listener || !Listener.live || !Device.context) return false;
  return alshared::SetListenerPosition(x, y, z);
}

bool PlatformAudioSetListenerOrientation(AudioListener* listener, float frontX, float frontY,
                                         float frontZ, float topX, float topY, float topZ) {
  if (listener != &Listener || !Listener.live || !Device.context) return false;
  return alshared::SetListenerOrientation(frontX, frontY, frontZ, topX, topY, topZ);
}

void PlatformAudioRelease3D(AudioBuffer3D* controls) {
  if (controls) controls->live = false;
}

void PlatformAudioReleaseListener(AudioListener* listener) {
  if (listener == &Listener) Listener.live = false;
}

void PlatformAudioReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer || !buffer->live) return;
  if (buffer->primary) {
    *buffer = AudioBuffer{};  // the mix itself goes with the device
    return;
  }
  ReleaseStatic(buffer);
}
