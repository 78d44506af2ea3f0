// A sound system on a fresh headless sound device, with banks built by the format writers.
#pragma once
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "format/sound_bank_writer.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "sound/sound_system.h"

/// An 8-bit mono sound at 44100 Hz of the given number of bytes (44100 bytes a second), whose
/// samples count up from first.
inline std::vector<uint8_t> Tone(uint32_t bytes, uint8_t first = 1) {
  std::vector<uint8_t> data(bytes);
  for (uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(first + i);
  return WriteWave(PcmFormat(1, 44100, 8), data);
}

/// n sounds of the given length, each with samples starting from a different value.
inline std::vector<std::vector<uint8_t>> Tones(int n, uint32_t bytes = 4410) {
  std::vector<std::vector<uint8_t>> sounds;
  for (int i = 0; i < n; ++i) sounds.push_back(Tone(bytes, static_cast<uint8_t>(i)));
  return sounds;
}

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    sound.reset();
    HeadlessReset();
    ClearFailure();
    sound = std::make_unique<CSoundSystem>();
  }
  void TearDown() override { sound.reset(); }

  /// Keeps the bytes alive as long as the test and gives their extent.
  Extent Keep(std::vector<uint8_t> bytes) {
    kept.push_back(std::move(bytes));
    return Extent{kept.back().data(), static_cast<int32_t>(kept.back().size())};
  }

  /// Opens the device and loads the sounds as a bank.
  int32_t OpenWith(const std::vector<std::vector<uint8_t>>& sounds, uint16_t id = 0) {
    if (!sound->device && !sound->Init(nullptr)) return -2;
    return sound->LoadBank(Keep(WriteSoundBank(sounds)), id);
  }

  /// The voices in activeVoices, newest first.
  std::vector<Voice*> Active() const {
    std::vector<Voice*> list;
    for (Voice* v = sound->activeVoices; v && list.size() <= VoiceCapacity; v = v->next) {
      list.push_back(v);
    }
    return list;
  }

  /// Slots marked in use.
  int InUse() const {
    int n = 0;
    for (const Voice& v : sound->voices) n += (v.flags & VoiceInUse) ? 1 : 0;
    return n;
  }

  /// The master voice of a sound.
  Voice* Master(uint16_t bankId, uint16_t index) const {
    for (Voice* v : Active()) {
      if (!v->master && v->bankId == bankId && v->index == index) return v;
    }
    return nullptr;
  }

  HeadlessAudioBufferInfo Info(const Voice* v) const { return HeadlessAudioInspect(v->buffer); }

  std::unique_ptr<CSoundSystem> sound;
  std::list<std::vector<uint8_t>> kept;
};
