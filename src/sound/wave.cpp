// Reading RIFF WAVE images: the walk over their chunks for the format and the sample data.
#include <cstring>

#include "sound/sound_system.h"

namespace {

bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

int32_t ParseWave(Extent image, uint8_t** samples, AudioFormat* format) {
  if (format) std::memset(format, 0, sizeof(*format));
  if (samples) *samples = nullptr;
  int32_t result = -1;
  if (ExtentHas(image, 0, 12) && IdIs(image.data, "RIFF") && IdIs(image.data + 8, "WAVE")) {
    // What the RIFF header says follows its form type; a size beyond 2^31 counts as negative.
    int64_t remaining = static_cast<int64_t>(LoadI32(image.data + 4)) - 4;
    int64_t offset = 12;
    while (remaining > 0 && ExtentHas(image, offset, 8)) {
      uint8_t* chunk = image.data + offset;
      uint32_t bodySize = LoadU32(chunk + 4);
      remaining -= static_cast<int64_t>(bodySize) + 8;
      if (remaining < 0 || !ExtentHas(image, offset + 8, bodySize)) break;
      uint8_t* body = chunk + 8;
      if (IdIs(chunk, "fmt ") && bodySize >= 16 && format) {
        format->formatTag = AudioFormatPcm;  // whatever the tag says, the samples are read as PCM
        format->channels = LoadU16(body + 2);
        format->samplesPerSecond = LoadU32(body + 4);
        format->averageBytesPerSecond = LoadU32(body + 8);
        format->blockAlign = LoadU16(body + 12);
        format->bitsPerSample = LoadU16(body + 14);
      } else if (IdIs(chunk, "data")) {
        if (samples) *samples = body;
        result = static_cast<int32_t>(bodySize);
      }
      offset += 8 + static_cast<int64_t>(bodySize);  // no pad byte after an odd body
    }
  }
  if (format && format->formatTag != AudioFormatPcm) return -1;
  return result;
}
