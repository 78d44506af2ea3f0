// Writers of RIFF WAVE images and of the sound bank.
#include "format/sound_bank_writer.h"

namespace {

// Stores the low byte first and drops everything above bit 15, which lets PutU32 build on it.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// Always emits four bytes, padding a short id with spaces and cutting a long one.
void PutId(std::vector<uint8_t>& out, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

}  // namespace

// Derives the two dependent fields: 2 channels of 16 bits at 22050 give a block of 4 bytes and
// 88200 bytes per second.
WaveFormatFields PcmFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample) {
  WaveFormatFields f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSecond = samplesPerSecond;
  f.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
  f.averageBytesPerSecond = samplesPerSecond * f.blockAlign;
  f.bitsPerSample = bitsPerSample;
  return f;
}

std::vector<uint8_t> WaveFormatBody(const WaveFormatFields& format) {
  std::vector<uint8_t> body;
  PutU16(body, format.formatTag);
  PutU16(body, format.channels);
  PutU32(body, format.samplesPerSecond);
  PutU32(body, format.averageBytesPerSecond);
  PutU16(body, format.blockAlign);
  PutU16(body, format.bitsPerSample);
  return body;
}

// The chunks are gathered first because the RIFF size precedes them in the output.
std::vector<uint8_t> WriteRiffWave(const std::vector<RiffChunk>& chunks, int64_t riffSize) {
  std::vector<uint8_t> payload;
  for (const RiffChunk& chunk : chunks) {
    PutId(payload, chunk.id);
    // A sizeField of 0 or more changes only the header; the whole body is still written, so the
    // two can disagree on purpose.
    PutU32(payload,
           static_cast<uint32_t>(chunk.sizeField < 0 ? chunk.body.size() : chunk.sizeField));
    payload.insert(payload.end(), chunk.body.begin(), chunk.body.end());
  }
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // The extra 4 counts the "WAVE" id; the "RIFF" id and the size field itself are left out, so the
  // image is 8 bytes longer than this value.
  PutU32(out, static_cast<uint32_t>(riffSize < 0 ? payload.size() + 4 : riffSize));
  PutId(out, "WAVE");
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> WriteWave(const WaveFormatFields& format, const std::vector<uint8_t>& data) {
  return WriteRiffWave({RiffChunk{"fmt ", WaveFormatBody(format)}, RiffChunk{"data", data}});
}

std::vector<uint8_t> WriteWave16(uint32_t samplesPerSecond, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> data;
  data.reserve(samples.size() * 2);
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (int16_t s : samples) PutU16(data, static_cast<uint16_t>(s));
  return WriteWave(PcmFormat(1, samplesPerSecond, 16), data);
}

std::vector<uint8_t> WriteSoundBank(const std::vector<std::vector<uint8_t>>& sounds) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(sounds.size()));
  // The first sound follows the count and the offset table. Three sounds of 50, 60 and 70 bytes
  // get offsets 16, 66 and 126.
  uint32_t offset = static_cast<uint32_t>(4 + 4 * sounds.size());
  for (const std::vector<uint8_t>& sound : sounds) {
    PutU32(out, offset);
    offset += static_cast<uint32_t>(sound.size());
  }
  // Must keep the order of the loop above and add no padding, or the offsets already written would
  // no longer match.
  for (const std::vector<uint8_t>& sound : sounds)
    out.insert(out.end(), sound.begin(), sound.end());
  return out;
}
