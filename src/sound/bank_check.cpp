// The start-up check of a sound bank: what LoadBank and the master voices will read, checked
// before any sound device exists.
#include "sound/sound_system.h"

bool CheckSoundBank(Extent bank, DataFault* why) {
  if (!CheckContainer(bank, why)) return false;
  const int32_t count = ContainerCount(bank);
  if (count > VoiceCapacity) {
    SetDataFault(why, "it holds %d sounds, more than the %d voices", count, VoiceCapacity);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    // The bytes LoadBank hands the voice: from the offset to the end of the bank.
    Extent image = ContainerEntry(bank, i);
    uint8_t* samples = nullptr;
    AudioFormat format;
    if (ParseWave(image, &samples, &format) <= 0) {
      SetDataFault(why, "sound %d is not a RIFF WAVE image with format and samples", i);
      return false;
    }
    if (!AudioFormatPlayable(format)) {
      SetDataFault(why,
                   "sound %d has a format that cannot be played (%u channels, %u bits, %u Hz, "
                   "%u bytes a second)",
                   i, format.channels, format.bitsPerSample, format.samplesPerSecond,
                   format.averageBytesPerSecond);
      return false;
    }
  }
  return true;
}
