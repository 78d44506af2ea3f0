// Damaged copies of the generated data: the table of damage kinds that start-up must refuse
// (with the one line it gives) and of those the game tolerates by its own rules, each applied
// to a copy of the build's data folder.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "format/archive_writer.h"
#include "format/lz_encoder.h"
#include "graphics/mesh_format.h"
#include "resource/decompress.h"
#include "resource/extent.h"

namespace damage {

namespace fs = std::filesystem;

inline Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Extent View(Bytes& b) { return Extent{b.data(), static_cast<int32_t>(b.size())}; }

/// A container's entries, each from its offset to the next entry's.
inline std::vector<Bytes> Split(Bytes container) {
  std::vector<Bytes> entries;
  for (int32_t i = 0; i < ContainerCount(View(container)); ++i) {
    Extent e = ContainerEntryBounded(View(container), i);
    entries.emplace_back(e.data, e.data + e.size);
  }
  return entries;
}

inline void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

/// The data set split down to the entries the damage works on.
struct DataSet {
  std::vector<Bytes> archives[3];  ///< ball.bin, fld.bin, common.bin, entry by entry
  Bytes font;
};

/// Mesh i of a container entry, edited in place and joined again.
inline void EditContained(Bytes& container, int32_t i, const std::function<void(Bytes&)>& edit) {
  std::vector<Bytes> meshes = Split(container);
  edit(meshes.at(static_cast<size_t>(i)));
  container = WriteContainer(meshes);
}

/// Offset of batch i of a mesh (walked as drawing walks it).
inline size_t BatchOffset(Bytes& mesh, int32_t i) {
  MeshWalk walk;
  MeshBatch b = {};
  BeginMeshWalk(View(mesh), &walk, nullptr);
  for (int32_t k = 0; k <= i; ++k) StepMeshWalk(&walk, &b, nullptr);
  return static_cast<size_t>(b.offset);
}

/// The first image chain of a compressed texture entry, decoded, edited and compressed again.
inline void EditCompressedChain(Bytes& block, const std::function<void(Bytes&)>& edit) {
  const int32_t size = CompressedBlockSize(View(block));
  uint8_t* decoded = DecompressBlock(nullptr, View(block));
  Bytes chain(decoded, decoded + size);
  std::free(decoded);
  edit(chain);
  block = CompressBlock(chain);
}

/// One kind of damage: what it does to which file, and the line start-up gives (empty for a
/// damage the game tolerates).
struct Case {
  const char* name;
  std::function<void(DataSet&)> edit;  ///< on the entries
  int rawFile;                         ///< -1, or the archive (0..2, 3 the font) raw edits
  std::function<void(Bytes&)> raw;     ///< on that file's bytes as written
  std::string message;                 ///< after "PROGRAM: "; empty when tolerated
};

inline void None(DataSet&) {}

/// True when text is the one line expected: the same text, or, when expected ends with "...",
/// a line that starts with what comes before (the rest holds sizes of the generated data).
inline bool IsLine(const std::string& text, const std::string& expected) {
  if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) return false;
  const std::string line = text.substr(0, text.size() - 1);
  if (expected.size() < 3 || expected.compare(expected.size() - 3, 3, "...") != 0)
    return line == expected;
  return line.compare(0, expected.size() - 3, expected, 0, expected.size() - 3) == 0;
}

/// The damage kinds, one representative each.
inline std::vector<Case> Cases() {
  auto meshOf = [](int archive, int entry, int mesh, std::function<void(Bytes&)> edit) {
    return [=](DataSet& d) {
      Bytes& e = d.archives[archive][static_cast<size_t>(entry)];
      if (mesh < 0) {
        edit(e);
      } else {
        EditContained(e, mesh, edit);
      }
    };
  };
  auto batch = [](int32_t i, size_t at, std::function<void(Bytes&, size_t)> put) {
    return [=](Bytes& mesh) { put(mesh, BatchOffset(mesh, i) + at); };
  };
  auto u16 = [](uint16_t v) { return [=](Bytes& b, size_t at) { PutU16(b, at, v); }; };
  auto u32 = [](uint32_t v) { return [=](Bytes& b, size_t at) { PutU32(b, at, v); }; };
  auto texture = [](int archive, int entry, std::function<void(Bytes&)> edit) {
    return [=](DataSet& d) {
      std::vector<Bytes> blocks = Split(d.archives[archive][static_cast<size_t>(entry)]);
      EditCompressedChain(blocks[0], edit);
      d.archives[archive][static_cast<size_t>(entry)] = WriteContainer(blocks);
    };
  };
  auto raw = [](size_t at, uint32_t v) { return [=](Bytes& b) { PutU32(b, at, v); }; };
  const std::string ball = "data/ball.bin is damaged: ", field = "data/fld.bin is damaged: ",
                    common = "data/common.bin is damaged: ";
  return {
      // Archives.
      {"an archive shorter than its table", None, 1, [](Bytes& b) { b.resize(10); },
       field + "its table of 4 entries does not fit its 10 bytes"},
      {"an entry inside its own offset table", None, 0, raw(8, 8),
       ball + "entry 1 starts at 8, inside the entry table"},
      {"an archive without the entry a resource needs", None, 2, raw(0, 1),
       common + "resource 7 (its entry 1) is missing: it holds 1 entries"},
      // Mesh containers and meshes.
      {"a mesh container count of -1", meshOf(0, 0, -1, [](Bytes& b) { PutU32(b, 0, 0xFFFFFFFF); }),
       -1, nullptr, ball + "resource 0: its entry count is -1"},
      {"a mesh container count of 0", meshOf(0, 2, -1, [](Bytes& b) { PutU32(b, 0, 0); }), -1,
       nullptr, ball + "resource 2: it holds no meshes"},
      {"a mesh container count past its entry",
       meshOf(0, 0, -1, [](Bytes& b) { PutU32(b, 0, 1u << 20); }), -1, nullptr,
       ball + "resource 0: its table of 1048576 entries does not fit its ..."},
      {"a batch walk that runs past its entry",
       meshOf(0, 0, 3, [](Bytes& b) { PutU32(b, 8, LoadU32(b.data() + 8) + 1); }), -1, nullptr,
       ball + "mesh 3 of resource 0: batch ..."},
      {"a batch size below its header", meshOf(1, 0, -1, batch(0, 0, u32(8))), -1, nullptr,
       field + "resource 3: batch 0 has a size of 8, smaller than its header"},
      {"a command count that runs into the vertices",
       meshOf(0, 0, 5, batch(0, 6, [](Bytes& b, size_t at) { b[at] = 255; })), -1, nullptr,
       ball + "mesh 5 of resource 0: batch 0 has vertices that start before the end of its header, "
              "commands, material or layout"},
      {"a negative batch count", meshOf(0, 0, 4, [](Bytes& b) { b[11] = 0x80; }), -1, nullptr,
       ball + "mesh 4 of resource 0: its batch count is -..."},
      {"a negative vertex count", meshOf(1, 3, -1, batch(0, 12, u16(0xFFFF))), -1, nullptr,
       field + "resource 5: batch 0 has -1 vertices"},
      {"a vertex count past its batch", meshOf(1, 0, -1, batch(0, 12, u16(30000))), -1, nullptr,
       field + "resource 3: batch 0 runs past its entry with its 30000 vertices"},
      {"vertices over the commands", meshOf(0, 0, 0, batch(0, 14, u16(1))), -1, nullptr,
       ball + "mesh 0 of resource 0: batch 0 has vertices that start before the end of its "
              "header, commands, material or layout"},
      {"a vertex format with no layout", meshOf(0, 2, 0, batch(0, 4, u16(0x100))), -1, nullptr,
       ball + "mesh 0 of resource 2: batch 0 has vertex format 0x100, which has no position"},
      {"a highlight layout that does not fit a vertex",
       meshOf(0, 0, 1,
              [](Bytes& b) {
                MeshBatch mb;
                ReadMeshBatch(View(b), BatchOffset(b, 0), &mb);
                b[static_cast<size_t>(mb.highlight) + 7] = 36;
              }),
       -1, nullptr,
       ball + "mesh 1 of resource 0: batch 0 has a highlight layout (stride 40, normal at 36, "
              "coordinate at 32) that does not fit its 40-byte vertices"},
      // Image chains and texture archives.
      {"an image wider than its decoded bytes", texture(0, 1, [](Bytes& c) { PutU16(c, 4, 4096); }),
       -1, nullptr, ball + "resource 1: entry 0: the 4096 x ..."},
      {"a pixel offset outside the decoded bytes",
       texture(1, 1, [](Bytes& c) { PutU32(c, 16, 1u << 30); }), -1, nullptr,
       field + "resource 4: entry 0: the ..."},
      {"a chain that leaves its data", texture(0, 1, [](Bytes& c) { PutU32(c, 12, 1u << 20); }), -1,
       nullptr, ball + "resource 1: entry 0: an image of its chain lies outside its ..."},
      {"a compressed block that claims 2 GB",
       [](DataSet& d) {
         std::vector<Bytes> blocks = Split(d.archives[1][1]);
         PutU32(blocks[2], 0, 0x7FFFFFFF);
         d.archives[1][1] = WriteContainer(blocks);
       },
       -1, nullptr, field + "resource 4: entry 2: its compressed block does not decode"},
      {"a texture archive count past its entry",
       [](DataSet& d) { PutU32(d.archives[2][1], 0, 0x10000000); }, -1, nullptr,
       common + "resource 7: its compressed block does not decode"},
      {"a font cut short", None, 3, [](Bytes& b) { b.resize(b.size() / 2); },
       "data/ascii8.tximlz is damaged: its compressed block does not decode"},
      // The collision mesh and the sound bank.
      {"a collision polygon outside its block",
       [](DataSet& d) {
         Bytes& c = d.archives[1][2];
         const uint32_t cells = LoadU32(c.data());
         uint32_t list = 0;
         for (uint32_t k = 0; list == 0; ++k)
           if (LoadU16(c.data() + cells + 8 * k + 4) != 0) list = LoadU32(c.data() + cells + 8 * k);
         PutU32(c, list, static_cast<uint32_t>(c.size() + 64));
       },
       -1, nullptr, field + "resource 6: polygon at offset ..."},
      {"a sound that is no RIFF WAVE image",
       [](DataSet& d) {
         Bytes& bank = d.archives[2][0];
         bank[LoadU32(bank.data() + 4 + 4 * 2)] = 'X';
       },
       -1, nullptr,
       common + "resource 8: sound 2 is not a RIFF WAVE image with format and samples"},
      {"a negative sound count", [](DataSet& d) { PutU32(d.archives[2][0], 0, 0xFFFFFFFE); }, -1,
       nullptr, common + "resource 8: its entry count is -2"},
  };
}

/// Damage the game tolerates by its own rules: it starts and plays.
inline std::vector<Case> ToleratedCases() {
  return {
      {"an empty sound bank", [](DataSet& d) { PutU32(d.archives[2][0], 0, 0); }, -1, nullptr, ""},
      {"a texture binding outside the group",
       [](DataSet& d) {
         EditContained(d.archives[0][0], 0, [](Bytes& m) {
           MeshBatch b;
           ReadMeshBatch(View(m), BatchOffset(m, 0), &b);
           for (int32_t c = 0; c < b.commandCount; ++c) {
             const size_t at = static_cast<size_t>(b.commands) + 8 * static_cast<size_t>(c);
             if (static_cast<int8_t>(m[at]) >= 0 && LoadU16(m.data() + at + 2) == 0)
               PutU32(m, at + 4, 99);
           }
         });
       },
       -1, nullptr, ""},
      {"an image header smaller than 32 bytes",
       [](DataSet& d) {
         std::vector<Bytes> blocks = Split(d.archives[0][1]);
         EditCompressedChain(blocks[1], [](Bytes& c) { PutU32(c, 0, 24); });
         d.archives[0][1] = WriteContainer(blocks);
       },
       -1, nullptr, ""},
      {"an unknown pixel format",
       [](DataSet& d) {
         std::vector<Bytes> blocks = Split(d.archives[1][1]);
         EditCompressedChain(blocks[4], [](Bytes& c) { c[8] = 3; });
         d.archives[1][1] = WriteContainer(blocks);
       },
       -1, nullptr, ""},
      {"reserved bytes changed",
       [](DataSet& d) {
         PutU32(d.archives[1][0], 0, 0xDEADBEEF);  // the field mesh header's first word
         PutU32(d.archives[1][0], 4, 0xDEADBEEF);
       },
       -1, nullptr, ""},
  };
}

/// Writes a copy of the data folder from to folder to with the damage applied.
inline void WriteDamaged(const fs::path& from, const fs::path& to, const Case& c) {
  static const char* const names[4] = {"ball.bin", "fld.bin", "common.bin", "ascii8.tximlz"};
  DataSet d;
  for (int a = 0; a < 3; ++a) d.archives[a] = Split(ReadBytes(from / names[a]));
  d.font = ReadBytes(from / names[3]);
  c.edit(d);
  fs::create_directories(to);
  for (int f = 0; f < 4; ++f) {
    Bytes bytes = f < 3 ? WriteContainer(d.archives[f]) : d.font;
    if (c.raw && c.rawFile == f) c.raw(bytes);
    WriteBytes(to / names[f], bytes);
  }
}

}  // namespace damage
