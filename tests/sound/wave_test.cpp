// ParseWave: the chunk walk, its overrides, its limits and the format it reports.
#include <gtest/gtest.h>

#include "format/sound_bank_writer.h"
#include "sound/sound_system.h"

namespace {

// The extent points into the vector without owning it, so the vector must outlive the samples
// found in it and must not be resized meanwhile.
Extent Of(std::vector<uint8_t>& bytes) {
  return Extent{bytes.data(), static_cast<int32_t>(bytes.size())};
}

RiffChunk Fmt(const WaveFormatFields& f) { return RiffChunk{"fmt ", WaveFormatBody(f)}; }
RiffChunk Data(std::vector<uint8_t> body) { return RiffChunk{"data", std::move(body)}; }

// ParseWave returns the size of the data body in bytes and points samples at it inside the image,
// so nothing is copied or has to be freed.
TEST(ParseWave, ReadsFormatAndSamplesOfAWellFormedImage) {
  std::vector<uint8_t> image = WriteWave(PcmFormat(2, 11025, 16), {1, 2, 3, 4, 5, 6, 7, 8});
  uint8_t* samples = nullptr;
  AudioFormat format;
  ASSERT_EQ(ParseWave(Of(image), &samples, &format), 8);
  EXPECT_EQ(samples, image.data() + image.size() - 8);
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samplesPerSecond, 11025u);
  // 11025 frames of 4 bytes (two channels of 16 bits) make 44100 bytes a second.
  EXPECT_EQ(format.averageBytesPerSecond, 44100u);
  EXPECT_EQ(format.blockAlign, 4);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_EQ(format.extraSize, 0);
}

// A chunk starts right after the body before it, even at an odd position. A walk that skipped a
// pad byte after the 3-byte LIST body would miss both chunks that follow.
TEST(ParseWave, ChunksFollowOddBodiesWithoutPadBytes) {
  std::vector<uint8_t> image = WriteRiffWave(
      {RiffChunk{"LIST", {9, 9, 9}}, Fmt(PcmFormat(1, 8000, 8)), Data({7, 7, 7, 7, 7})});
  uint8_t* samples = nullptr;
  AudioFormat format;
  ASSERT_EQ(ParseWave(Of(image), &samples, &format), 5);
  // The RIFF header takes 12 bytes, LIST 8 + 3, fmt 8 + 16 and the data header 8, so the samples
  // start at byte 55.
  EXPECT_EQ(samples, image.data() + 12 + 11 + 24 + 8);
  EXPECT_EQ(format.samplesPerSecond, 8000u);
}

// The walk does not stop at the first match: size, samples and format all come from the last chunk
// of their kind.
TEST(ParseWave, LaterChunksOverrideEarlierOnes) {
  std::vector<uint8_t> image = WriteRiffWave(
      {Fmt(PcmFormat(1, 8000, 8)), Data({1, 1}), Fmt(PcmFormat(2, 44100, 16)), Data({2, 2, 2, 2})});
  uint8_t* samples = nullptr;
  AudioFormat format;
  ASSERT_EQ(ParseWave(Of(image), &samples, &format), 4);
  EXPECT_EQ(samples[0], 2);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samplesPerSecond, 44100u);
}

// The tag in the header is replaced by 1 in the reported format, while the other fields are taken
// as they stand.
TEST(ParseWave, AnyFormatTagIsReadAsPcm) {
  WaveFormatFields f = PcmFormat(1, 22050, 16);
  f.formatTag = 0x55;
  std::vector<uint8_t> image = WriteRiffWave({Fmt(f), Data({0, 0})});
  AudioFormat format;
  ASSERT_EQ(ParseWave(Of(image), nullptr, &format), 2);
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.samplesPerSecond, 22050u);
}

TEST(ParseWave, AShortFormatChunkFailsOnlyWhenAFormatIsAsked) {
  std::vector<uint8_t> fmt = WaveFormatBody(PcmFormat(1, 22050, 16));
  // 14 bytes end just before the bits per sample, so the format is incomplete.
  fmt.resize(14);
  std::vector<uint8_t> image = WriteRiffWave({RiffChunk{"fmt ", fmt}, Data({1, 2, 3})});
  AudioFormat format;
  // A value that no PCM format has, so that the clearing of the format on failure can be seen.
  format.formatTag = 7;
  EXPECT_EQ(ParseWave(Of(image), nullptr, &format), -1);
  EXPECT_EQ(format.formatTag, 0);  // cleared
  uint8_t* samples = nullptr;
  // Without a format pointer the short chunk does not matter, and the 3 data bytes are found.
  EXPECT_EQ(ParseWave(Of(image), &samples, nullptr), 3);
  EXPECT_NE(samples, nullptr);
}

TEST(ParseWave, AChunkPastTheRiffSizeEndsTheWalk) {
  // The RIFF size covers "WAVE", fmt and the data header, but not the data body.
  std::vector<uint8_t> chunks = WriteRiffWave({Fmt(PcmFormat(1, 22050, 16)), Data({1, 2, 3, 4})});
  std::vector<uint8_t> image =
      WriteRiffWave({Fmt(PcmFormat(1, 22050, 16)), Data({1, 2, 3, 4})}, 4 + 24 + 8 + 3);
  uint8_t* samples = nullptr;
  AudioFormat format;
  EXPECT_EQ(ParseWave(Of(image), &samples, &format), -1);
  EXPECT_EQ(samples, nullptr);
  EXPECT_EQ(format.samplesPerSecond, 22050u);  // the chunk before still counts
  // The same chunks with the right RIFF size parse, so the size alone made the call above fail.
  EXPECT_EQ(ParseWave(Of(chunks), &samples, &format), 4);
}

// Sizes in the headers are claims, and the walk also has to stop at the end of the extent. Data
// found before that point still counts, which is why the last two cases give 4.
TEST(ParseWave, AChunkPastTheImageBytesEndsTheWalk) {
  // The headers claim more than the bytes given: a data body, a chunk header, a RIFF header.
  std::vector<uint8_t> image = WriteRiffWave({Fmt(PcmFormat(1, 22050, 16)), Data({1, 2, 3, 4})});
  std::vector<uint8_t> longer = image;
  // The chunk size is 0x7FFFFFF0 in little-endian order, so adding it to a position could pass the
  // largest int32_t.
  longer.insert(longer.end(), {'d', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0x7F});
  std::vector<uint8_t> riff =
      WriteRiffWave({Fmt(PcmFormat(1, 22050, 16)), Data({1, 2, 3, 4})}, 0x7FFFFFF0);
  struct Case {
    std::vector<uint8_t>* bytes;
    int32_t size;
    int32_t expected;
  } cases[] = {
      {&image, static_cast<int32_t>(image.size()) - 1, -1},  // the data body is cut short
      {&image, 12 + 24 + 4, -1},                             // the data header is cut short
      {&image, 11, -1},                                      // "WAVE" is cut short
      {&longer, static_cast<int32_t>(longer.size()), 4},     // a huge chunk after the data
      {&riff, static_cast<int32_t>(riff.size()), 4},         // a RIFF size beyond the image
  };
  for (const Case& c : cases) {
    uint8_t* samples = nullptr;
    // The size is passed apart from the vector, so in the cut cases the missing bytes are still in
    // memory and only the extent says that they do not belong to the image.
    EXPECT_EQ(ParseWave(Extent{c.bytes->data(), c.size}, &samples, nullptr), c.expected)
        << "size " << c.size;
  }
}

// The images fail for different reasons: a wrong RIFF or WAVE tag, no chunks, a RIFF size that is
// negative as an int32_t, and a format without data. In each case samples stays null.
TEST(ParseWave, RejectsWhatIsNotARiffWaveImage) {
  std::vector<uint8_t> good = WriteWave(PcmFormat(1, 22050, 16), {1, 2});
  std::vector<uint8_t> notRiff = good;
  notRiff[0] = 'X';
  std::vector<uint8_t> notWave = good;
  notWave[8] = 'X';
  std::vector<uint8_t> empty = WriteRiffWave({});
  std::vector<uint8_t> negative = WriteWave(PcmFormat(1, 22050, 16), {1, 2});
  // Byte 7 is the highest byte of the little-endian RIFF size, so 0x80 sets its sign bit.
  negative[7] = 0x80;  // a RIFF size above 2^31
  std::vector<uint8_t> noData = WriteRiffWave({Fmt(PcmFormat(1, 22050, 16))});
  std::vector<uint8_t>* images[] = {&notRiff, &notWave, &empty, &negative, &noData};
  for (std::vector<uint8_t>* image : images) {
    uint8_t* samples = nullptr;
    AudioFormat format;
    EXPECT_EQ(ParseWave(Of(*image), &samples, &format), -1);
    EXPECT_EQ(samples, nullptr);
  }
  // An empty extent with a null pointer is refused as well, with neither output asked for.
  EXPECT_EQ(ParseWave(Extent{nullptr, 0}, nullptr, nullptr), -1);
}

}  // namespace
