// Fuzzes the wave parser and the bank load on the headless sound device: a bank that passes
// the start-up check loads.
#include "fuzz_support.h"
#include "sound/sound_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CSoundSystem* sound = [] {
    CSoundSystem* s = GetSoundSystem();
    if (!s->Init(FuzzContext()->Window)) std::abort();
    return s;
  }();
  FuzzBlock block(data, size);
  uint8_t* samples = nullptr;
  AudioFormat format;
  const int32_t bytes = ParseWave(block.extent(), &samples, &format);
  if (bytes > 0) FUZZ_EXPECT(ExtentHas(block.extent(), samples - block.extent().data, bytes));
  DataFault why = {};
  const bool checked = CheckSoundBank(block.extent(), &why);
  const int32_t loaded = sound->LoadBank(block.extent(), 0);
  FUZZ_EXPECT(!checked || loaded == ContainerCount(block.extent()));
  if (loaded > 0) {
    sound->Play(0, 0);
    sound->Update();
  }
  sound->ReleaseBank(0);
  return 0;
}
