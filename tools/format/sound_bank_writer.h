// Writers of the sound formats: RIFF WAVE images (well-formed ones from samples, and any chunk
// layout for damaged-file fixtures) and the sound bank, a count and offsets followed by the
// images. Used by the data builder and by tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// The numbers of a "fmt " chunk body (16 bytes: tag, channels, rate, byte rate, block
/// align, bits).
struct WaveFormatFields {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t samplesPerSecond = 22050;
  uint32_t averageBytesPerSecond = 44100;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
};

/// The consistent PCM format of the given channels, rate and bits.
WaveFormatFields PcmFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);

/// The 16-byte body of a "fmt " chunk.
std::vector<uint8_t> WaveFormatBody(const WaveFormatFields& format);

/// One chunk of a RIFF image: a four-character id and its body.
struct RiffChunk {
  std::string id;  ///< exactly four characters
  std::vector<uint8_t> body;
  int64_t sizeField = -1;  ///< the size written in the chunk header; -1 writes body.size()
};

/// "RIFF", the size, "WAVE", then the chunks one after another with no pad bytes. riffSize
/// -1 writes the true size (4 + the chunk bytes); any other value is written as given.
std::vector<uint8_t> WriteRiffWave(const std::vector<RiffChunk>& chunks, int64_t riffSize = -1);

/// A well-formed image: a "fmt " chunk and a "data" chunk holding the sample bytes.
std::vector<uint8_t> WriteWave(const WaveFormatFields& format, const std::vector<uint8_t>& data);

/// A mono 16-bit image of the given samples.
std::vector<uint8_t> WriteWave16(uint32_t samplesPerSecond, const std::vector<int16_t>& samples);

/// A sound bank: the count, one offset per sound from the bank's start, then the images in
/// order.
std::vector<uint8_t> WriteSoundBank(const std::vector<std::vector<uint8_t>>& sounds);
