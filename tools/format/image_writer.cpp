// Writing images, chains and texture resources.
#include "format/image_writer.h"

#include <stdexcept>
#include <utility>

#include "format/archive_writer.h"
#include "format/lz_encoder.h"

// Builds images in memory and serialises them as linked chains. The Make functions check element
// counts against the size, and WriteImageChain checks again because an Image can also be filled in
// by hand. It writes each header with zeroed offset fields and patches them once the positions are
// known. The compressed forms pass its bytes through CompressBlock, one block per chain, and the
// archive form puts those blocks in a container.
Image MakeImage32(uint16_t width, uint16_t height, std::vector<uint32_t> argb) {
  // The cast widens before multiplying; 65535 x 65535 would overflow the int that two uint16_t
  // operands promote to.
  if (argb.size() != static_cast<size_t>(width) * height)
    throw std::runtime_error("image pixels do not match its size");
  Image image;
  image.width = width;
  image.height = height;
  image.format = ImageFormat32;
  image.argb = std::move(argb);
  return image;
}

Image MakeImage8(uint16_t width, uint16_t height, std::vector<uint8_t> indices,
                 std::vector<uint32_t> palette) {
  if (indices.size() != static_cast<size_t>(width) * height)
    throw std::runtime_error("image indices do not match its size");
  if (palette.size() > 256) throw std::runtime_error("a palette holds at most 256 entries");
  // WriteImageChain accepts exactly 256 entries, so a shorter palette has to be filled up here.
  palette.resize(256, 0);
  Image image;
  image.width = width;
  image.height = height;
  image.format = ImageFormat8;
  image.indices = std::move(indices);
  image.palette = std::move(palette);
  return image;
}

Bytes WriteImageChain(const std::vector<Image>& chain) {
  ByteWriter w;
  for (size_t i = 0; i < chain.size(); ++i) {
    const Image& image = chain[i];
    const size_t start = w.Size();
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    w.U32(ImageHeaderSize);
    w.U16(image.width);
    w.U16(image.height);
    w.U8(image.format);
    w.Zeros(3);
    const size_t nextAt = w.Size();
    w.U32(0);
    const size_t pixelsAt = w.Size();
    w.U32(0);
    const size_t paletteAt = w.Size();
    w.U32(0);
    w.Zeros(8);
    w.Align(16);
    // Offsets count from this image's own header, not from the start of the chain.
    w.PatchU32(pixelsAt, static_cast<uint32_t>(w.Size() - start));
    if (image.format == ImageFormat32) {
      if (image.argb.size() != pixels)
        throw std::runtime_error("image pixels do not match its size");
      for (uint32_t p : image.argb) w.U32(p);  // little-endian: blue, green, red, alpha
    } else if (image.format == ImageFormat8) {
      if (image.indices.size() != pixels || image.palette.size() != 256)
        throw std::runtime_error("palettised image is incomplete");
      w.Append(image.indices);
      w.Align(16);
      // A 5x1 image has its indices at 32..36, so its palette starts at 48 and the next image at
      // 48 + 1024 = 1072.
      w.PatchU32(paletteAt, static_cast<uint32_t>(w.Size() - start));
      for (uint32_t p : image.palette) w.U32(p);
    } else {
      throw std::runtime_error("unknown image pixel format");
    }
    w.Align(16);
    // Patched after the alignment, so the offset lands on the next header; the last image keeps
    // the 0 written earlier.
    if (i + 1 < chain.size()) w.PatchU32(nextAt, static_cast<uint32_t>(w.Size() - start));
  }
  return w.Take();
}

Bytes WriteCompressedChain(const std::vector<Image>& chain) {
  return CompressBlock(WriteImageChain(chain));
}

Bytes WriteCompressedChainArchive(const std::vector<std::vector<Image>>& chains) {
  std::vector<Bytes> entries;
  entries.reserve(chains.size());
  for (const auto& chain : chains) entries.push_back(WriteCompressedChain(chain));
  return WriteContainer(entries);
}
