// A program for the DirectSound tests that need a process of their own (run by
// dsound_probe_test.sh): the game's sound system on the Win32 backend with the generated bank.
//   platform_dsound_probe silent        the sound system starts twice on the device that opens,
//                                       which must be the silent one, and the launch sound
//                                       lasts its length each time
//   platform_dsound_probe play          on a sound server: the launch sound at the listener,
//                                       then the field knock 4 units to its right, then to its
//                                       left, each after the one before has ended
//   platform_dsound_probe compare FILE  FILE, the server's mix recorded meanwhile (raw 16-bit
//                                       stereo at 44100 Hz), holds those three sounds: the
//                                       launch as long and as loud as the bank's samples and of
//                                       their shape, the knocks as long and on their sides
// Exits with 0 when all holds; says what it found on standard output, what failed on standard
// error.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound_fixture.h"
#include "resource/archives.h"
#include "sound/sound_system.h"

namespace {

constexpr uint16_t Launch = 4, Knock = 0;
constexpr int MixRate = 44100;
/// Level windows of 10 ms.
constexpr int WindowsPerSecond = 100;
/// A sound is heard where its level is above this part of its loudest window's.
constexpr double Audible = 0.03;

int Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("platform_dsound_probe: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputs("\n", stderr);
  va_end(args);
  return 1;
}

/// The game's sound system with the generated bank, opened on the default device.
struct Game {
  std::unique_ptr<CSoundSystem> sound = std::make_unique<CSoundSystem>();

  bool Open() {
    SetDataFolder(KULO01_TEST_DATA_DIR);
    return LoadArchives() && sound->Init(nullptr) &&
           sound->LoadBank(GetResource(ResSoundBank), 0) == 5;
  }
  ~Game() {
    sound->Shutdown();
    UnloadArchives();
  }

  /// Updates every 10 ms until the voice has stopped (at most 3 s); the seconds it took.
  double PlayOut(Voice* voice) {
    const double start = Seconds();
    sound->Update();
    while ((voice->flags & VoicePlaying) && Seconds() - start < 3.0) {
      Pause(0.01);
      sound->Update();
    }
    return Seconds() - start;
  }
};

/// The samples of a sound of the bank, with their format.
std::vector<int16_t> BankSamples(uint16_t index, AudioFormat* format) {
  Extent bank = GetResource(ResSoundBank);
  uint32_t offset = 0;
  std::memcpy(&offset, bank.data + 4 + 4 * index, 4);
  uint8_t* samples = nullptr;
  int32_t size = ParseWave(ExtentFrom(bank, offset), &samples, format);
  std::vector<int16_t> out(size > 0 ? static_cast<size_t>(size) / 2 : 0);
  if (size > 0) std::memcpy(out.data(), samples, out.size() * 2);
  return out;
}

int Silent() {
  double took[2] = {}, length = 0;
  for (double& t : took) {
    Game game;
    if (!game.Open()) return Fail("the sound system did not start");
    if (DirectSoundOf(game.sound->device)) return Fail("a DirectSound device opened");
    AudioFormat format;
    length = BankSamples(Launch, &format).size() / double(format.samplesPerSecond);
    Voice* voice = game.sound->Play(0, Launch);
    if (!voice) return Fail("no voice for the launch sound");
    t = game.PlayOut(voice);
    if (t < 0.8 * length || t > length + 0.5) {
      return Fail("the launch sound of %.3f s lasted %.3f s", length, t);
    }
  }
  std::printf("silent device: the launch sound of %.3f s lasted %.3f s, then %.3f s\n", length,
              took[0], took[1]);
  return 0;
}

int Play() {
  Game game;
  if (!game.Open()) return Fail("the sound system did not start");
  if (!DirectSoundOf(game.sound->device)) return Fail("DirectSound opened no device");
  const Mat4 ahead = Mat4Identity;  // the listener at the origin, looking along +z
  game.sound->SetListenerFromView(&ahead);
  const Vec3 right = {4, 0, 0}, left = {-4, 0, 0};
  const Vec3* places[] = {nullptr, &right, &left};
  for (const Vec3* place : places) {
    Voice* voice = place ? game.sound->PlayAt(0, Knock, place, nullptr, 1.0f, 1.0f)
                         : game.sound->Play(0, Launch);
    if (!voice) return Fail("no voice");
    std::printf("played for %.3f s\n", game.PlayOut(voice));
    Pause(0.4);
  }
  return 0;
}

/// Levels (root mean square) of 10 ms windows of interleaved samples, one channel or all.
std::vector<double> Levels(const std::vector<int16_t>& s, int channels, int rate, int channel) {
  const size_t window = static_cast<size_t>(rate / WindowsPerSecond);
  const size_t frames = s.size() / channels;
  std::vector<double> levels;
  for (size_t w = 0; w + window <= frames; w += window) {
    double sum = 0;
    int n = 0;
    for (size_t f = w; f < w + window; ++f) {
      for (int c = 0; c < channels; ++c) {
        if (channel < 0 || c == channel) {
          const double v = s[f * channels + c];
          sum += v * v;
          ++n;
        }
      }
    }
    levels.push_back(std::sqrt(sum / n));
  }
  return levels;
}

/// Windows first .. last of a sound.
struct Span {
  size_t first, last;
};

/// The sounds of a recording: spans of windows above the audible part of its loudest window,
/// apart by 250 ms at least (the mix may fall silent for a moment inside a sound, where an
/// underrun left a gap).
std::vector<Span> Sounds(const std::vector<double>& levels) {
  double loudest = 0;
  for (double l : levels) loudest = std::max(loudest, l);
  std::vector<Span> sounds;
  for (size_t w = 0; w < levels.size(); ++w) {
    if (levels[w] < Audible * loudest) continue;
    if (!sounds.empty() && w - sounds.back().last <= 25) {
      sounds.back().last = w;
    } else {
      sounds.push_back(Span{w, w});
    }
  }
  return sounds;
}

/// A sound as heard: the levels of its audible windows, and its energy.
struct Heard {
  std::vector<double> envelope;  ///< levels of the audible windows, in order
  double energy = 0;             ///< sum of the squared levels of every window
  double Seconds() const { return static_cast<double>(envelope.size()) / WindowsPerSecond; }
};

/// A sound from the levels of its windows, heard against its own loudest window.
Heard Hear(const std::vector<double>& levels) {
  double loudest = 0;
  for (double l : levels) loudest = std::max(loudest, l);
  size_t first = levels.size(), last = 0;
  for (size_t w = 0; w < levels.size(); ++w) {
    if (levels[w] >= Audible * loudest) {
      first = std::min(first, w);
      last = w;
    }
  }
  Heard heard;
  for (size_t w = 0; w < levels.size(); ++w) {
    heard.energy += levels[w] * levels[w];
    if (w >= first && w <= last && levels[w] >= Audible * loudest) {
      heard.envelope.push_back(levels[w]);
    }
  }
  return heard;
}

/// A sound of the bank, heard as it is.
Heard Own(const std::vector<int16_t>& samples, const AudioFormat& format) {
  return Hear(Levels(samples, 1, static_cast<int>(format.samplesPerSecond), 0));
}

/// Frames of silence that can only be a gap an underrun of the mix left inside a sound: no
/// sound of the bank holds so many in a row.
constexpr size_t GapFrames = 32;

/// The stereo frames of sound i of a recording, from halfway after the sound before it to
/// halfway before the one after, with the gaps inside it (runs of GapFrames or more silent
/// frames between its first and last sounding frame) cut out; *gaps receives how many were
/// cut. The rest of the sound follows a gap as it would have followed its last frame.
std::vector<int16_t> Cut(const std::vector<int16_t>& mix, const std::vector<Span>& sounds, size_t i,
                         int* gaps) {
  const size_t window = MixRate / WindowsPerSecond, frames = mix.size() / 2;
  const size_t from = i > 0 ? (sounds[i - 1].last + sounds[i].first) / 2 * window : 0;
  const size_t to =
      i + 1 < sounds.size() ? (sounds[i].last + sounds[i + 1].first) / 2 * window : frames;
  auto silent = [&](size_t f) { return mix[2 * f] == 0 && mix[2 * f + 1] == 0; };
  size_t first = from, last = to;  // the first sounding frame, one past the last
  while (first < last && silent(first)) ++first;
  while (last > first && silent(last - 1)) --last;
  std::vector<int16_t> cut;
  *gaps = 0;
  for (size_t f = first; f < last;) {
    size_t end = f;
    while (end < last && silent(end)) ++end;
    if (end == f) {
      cut.push_back(mix[2 * f]);
      cut.push_back(mix[2 * f + 1]);
      ++f;
      continue;
    }
    if (end - f >= GapFrames) {
      ++*gaps;
    } else {
      cut.insert(cut.end(), 2 * (end - f), 0);
    }
    f = end;
  }
  return cut;
}

/// The best correlation of two envelopes, the second shifted by up to 20 ms.
double Likeness(const std::vector<double>& a, const std::vector<double>& b) {
  double best = -1;
  for (int shift = -2; shift <= 2; ++shift) {
    double ma = 0, mb = 0;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const long j = static_cast<long>(i) + shift;
      if (j < 0 || j >= static_cast<long>(b.size())) continue;
      ma += a[i];
      mb += b[j];
      ++n;
    }
    ma /= n;
    mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const long j = static_cast<long>(i) + shift;
      if (j < 0 || j >= static_cast<long>(b.size())) continue;
      ab += (a[i] - ma) * (b[j] - mb);
      aa += (a[i] - ma) * (a[i] - ma);
      bb += (b[j] - mb) * (b[j] - mb);
    }
    best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

/// True when a heard sound lasts as long as its own, to 40 ms.
bool AsLong(const Heard& heard, const Heard& own) {
  return std::fabs(heard.Seconds() - own.Seconds()) <= 0.04 + 1e-9;
}

int Compare(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return Fail("cannot read %s", path);
  std::vector<int16_t> mix;
  int16_t chunk[4096];
  for (size_t n; (n = std::fread(chunk, 2, 4096, file)) > 0;) {
    mix.insert(mix.end(), chunk, chunk + n);
  }
  std::fclose(file);
  SetDataFolder(KULO01_TEST_DATA_DIR);
  if (!LoadArchives()) return Fail("cannot load the data");
  AudioFormat launchFormat, knockFormat;
  const Heard launch = Own(BankSamples(Launch, &launchFormat), launchFormat);
  const Heard knock = Own(BankSamples(Knock, &knockFormat), knockFormat);
  UnloadArchives();

  const std::vector<Span> sounds = Sounds(Levels(mix, 2, MixRate, -1));
  std::printf("recorded %.2f s, %zu sounds heard\n", mix.size() / 2.0 / MixRate, sounds.size());
  if (sounds.size() != 3) return Fail("heard %zu sounds, not 3", sounds.size());

  // Each sound as heard, both sides together, and each side: right (0) and left (1).
  Heard heard[3], sides[3][2];
  int gaps[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<int16_t> cut = Cut(mix, sounds, i, &gaps[i]);
    heard[i] = Hear(Levels(cut, 2, MixRate, -1));
    sides[i][0] = Hear(Levels(cut, 2, MixRate, 1));
    sides[i][1] = Hear(Levels(cut, 2, MixRate, 0));
  }

  int failed = 0;
  const double level = std::sqrt(heard[0].energy / launch.energy);
  const double likeness = Likeness(launch.envelope, heard[0].envelope);
  const double balance = std::sqrt(sides[0][1].energy / sides[0][0].energy);
  std::printf(
      "launch: %.2f s heard of %.2f s (%d gaps cut), level %.2f of the samples', shape %.3f "
      "alike, left %.2f of right\n",
      heard[0].Seconds(), launch.Seconds(), gaps[0], level, likeness, balance);
  if (!AsLong(heard[0], launch)) failed += Fail("the launch does not last as long as its samples");
  // Wine's mixer gives each side of a centred sound 0.71 of it (equal power); within 2 dB.
  if (level < 0.56 || level > 0.89) failed += Fail("the launch's level is %.2f of its own", level);
  if (likeness < 0.9) failed += Fail("the launch's shape is only %.3f like its own", likeness);
  if (balance < 0.8 || balance > 1.25) failed += Fail("the launch is off centre (%.2f)", balance);

  const char* names[] = {"right", "left"};
  for (int side = 0; side < 2; ++side) {
    const int i = 1 + side;
    const double ratio =
        std::sqrt(sides[i][side].energy / std::max(sides[i][1 - side].energy, 1.0));
    std::printf(
        "knock on the %s: %.2f s heard of %.2f s (%d gaps cut), near side %.0f times the far\n",
        names[side], heard[i].Seconds(), knock.Seconds(), gaps[i], ratio);
    if (!AsLong(heard[i], knock)) failed += Fail("the knock on the %s is not as long", names[side]);
    if (ratio < 3) failed += Fail("the knock on the %s is not heard on that side", names[side]);
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "silent") == 0) return Silent();
  if (argc == 2 && std::strcmp(argv[1], "play") == 0) return Play();
  if (argc == 3 && std::strcmp(argv[1], "compare") == 0) return Compare(argv[2]);
  return Fail("usage: platform_dsound_probe silent | play | compare FILE");
}
