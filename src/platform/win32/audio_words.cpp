// Win32 backend: the sound layer's words in DirectSound's terms.
#include "platform/win32/audio_words.h"

// Translates between the layer's audio values and DirectSound's without keeping state or calling a
// device. Formats, cooperative levels and speaker words go out to DirectSound; speaker
// configurations and buffer status come back. A value that matches no case falls out of its switch
// to a final return of 0.
WAVEFORMATEX DirectSoundFormat(const AudioFormat& format) {
  WAVEFORMATEX wave = {};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = format.channels;
  wave.nSamplesPerSec = format.samplesPerSecond;
  wave.wBitsPerSample = format.bitsPerSample;
  wave.nBlockAlign = static_cast<WORD>(AudioFrameBytes(format));
  // For 44100 samples per second and 4-byte frames this is 176400.
  wave.nAvgBytesPerSec = format.samplesPerSecond * wave.nBlockAlign;
  wave.cbSize = 0;
  return wave;
}

DWORD DirectSoundCooperation(AudioCooperation level) {
  switch (level) {
    case AudioCooperationNormal:
      return DSSCL_NORMAL;
    case AudioCooperationPriority:
      return DSSCL_PRIORITY;
  }
  return 0;
}

uint32_t SpeakersFromDirectSound(DWORD configuration) {
  // The macro strips the geometry held in the high bits, so the wide stereo pair made by
  // DirectSoundSpeakers still compares equal to DSSPEAKER_STEREO.
  switch (DSSPEAKER_CONFIG(configuration)) {
    case DSSPEAKER_MONO:
      return AudioSpeakersMono;
    case DSSPEAKER_HEADPHONE:
    case DSSPEAKER_STEREO:
    case DSSPEAKER_QUAD:
    case DSSPEAKER_SURROUND:
    case DSSPEAKER_5POINT1:
    case DSSPEAKER_7POINT1:
    case DSSPEAKER_5POINT1_SURROUND:
    case DSSPEAKER_7POINT1_SURROUND:
      return AudioSpeakersStereo;
  }
  return 0;
}

DWORD DirectSoundSpeakers(uint32_t speakers) {
  switch (speakers) {
    case AudioSpeakersMono:
      return DSSPEAKER_MONO;
    case AudioSpeakersStereo:
      return DSSPEAKER_COMBINED(DSSPEAKER_STEREO, DSSPEAKER_GEOMETRY_WIDE);
  }
  return 0;
}

uint32_t StatusFromDirectSound(DWORD status) {
  return ((status & DSBSTATUS_PLAYING) ? AudioStatusPlaying : 0u) |
         ((status & DSBSTATUS_BUFFERLOST) ? AudioStatusLost : 0u);
}
