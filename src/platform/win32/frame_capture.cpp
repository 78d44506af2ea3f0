// Win32 backend: a back buffer read back through a DirectDraw lock, each pixel expanded from
// the surface's own channel masks; and a PNG writer of its own (Windows has no PNG library to
// link): the image data goes into stored deflate blocks, which every PNG reader takes.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/win32/directx_handles.h"

namespace d3d7 {

namespace {

// Scales one channel to 0..255, rounding to nearest. With the mask 0xF800 the shift is 11 and the
// largest value 31, so a stored 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives exactly 255.
uint8_t Expand(uint32_t pixel, uint32_t mask) {
  // A format without this channel has a zero mask, for which __builtin_ctz has no defined result.
  if (mask == 0) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t most = mask >> shift;
  uint32_t v = (pixel & mask) >> shift;
  if (most == 0xFF) return static_cast<uint8_t>(v);
  return static_cast<uint8_t>((v * 255u + most / 2) / most);
}

// The CRC-32 that PNG uses, one table lookup per byte. The complement on entry and exit means a
// fresh sum starts from 0 and an earlier result can be passed in to continue it.
uint32_t Crc(uint32_t crc, const uint8_t* bytes, size_t size) {
  static uint32_t table[256];
  // Entry 1 is nonzero once the table is built, so a zero there means it has yet to be filled.
  if (table[1] == 0)
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// PNG integers and the zlib checksum are stored high byte first.
void PutBig32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

/// Appends one chunk: length, type, data and the CRC of type and data.
void Chunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and data but not the
  // length.
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  PutBig32(out, Crc(0, out->data() + start, out->size() - start));
}

/// A zlib stream of stored blocks holding bytes as they are.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& bytes) {
  // The zlib header: deflate with a 32 KB window. The two bytes read as one big-endian number must
  // divide by 31, and 0x7801 = 31 * 991 does.
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  // The body runs at least once, so empty input still gets the one final block a deflate stream
  // needs.
  do {
    // A stored block's length field has 16 bits. 70000 bytes become a block of 65535 and a last
    // one of 4465.
    size_t n = bytes.size() - at < 65535 ? bytes.size() - at : 65535;
    out.push_back(at + n == bytes.size() ? 1 : 0);  // the last block says so
    // The length goes low byte first, followed by its complement as a check. 4465 is 0x1171 and is
    // written 71 11 8E EE.
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
               bytes.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < bytes.size());
  // Adler-32 over the uncompressed bytes, which closes the zlib stream; a starts at 1, and both
  // sums are kept modulo the prime 65521.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(&out, (b << 16) | a);
  return out;
}

}  // namespace

bool WritePng(const char* path, const uint8_t* rgba, int width, int height) {
  return WritePng(path, rgba, width, height, false, nullptr);
}

bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason) {
  if (!path || !rgba || width <= 0 || height <= 0) {
    if (reason) *reason = "no picture";
    return false;
  }
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    const uint8_t* p = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x, p += 4) rows.insert(rows.end(), p, p + 3);
  }
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig32(&header, static_cast<uint32_t>(width));
  PutBig32(&header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(&file, "IHDR", header);
  Chunk(&file, "IDAT", StoredZlib(rows));
  Chunk(&file, "IEND", {});
  // A new picture is created where nothing is; nothing under the name is written over.
  int fd = _open(path, _O_WRONLY | _O_CREAT | _O_BINARY | (createNew ? _O_EXCL : _O_TRUNC),
                 _S_IREAD | _S_IWRITE);
  std::FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (!f) {
    if (reason) *reason = std::strerror(errno);
    if (fd >= 0) _close(fd);
    return false;
  }
  bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  int code = errno;
  if (std::fclose(f) != 0 && written) {
    code = errno;
    written = false;
  }
  if (!written) {
    std::remove(path);
    if (reason) *reason = std::strerror(code);
  }
  return written;
}

bool CaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width, int* height) {
  if (!surface || !rgba) return false;
  IDirectDrawSurface7* s = Native(surface);
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  if (FAILED(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return false;
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  uint32_t bytes = f.dwRGBBitCount / 8;
  bool known = (f.dwFlags & DDPF_RGB) && (bytes == 2 || bytes == 4);
  int w = static_cast<int>(desc.dwWidth), h = static_cast<int>(desc.dwHeight);
  if (known) {
    rgba->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row =
          static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
      uint8_t* out = rgba->data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
      for (int x = 0; x < w; ++x, out += 4) {
        uint32_t p = 0;
        std::memcpy(&p, row + x * bytes, bytes);
        out[0] = Expand(p, f.dwRBitMask);
        out[1] = Expand(p, f.dwGBitMask);
        out[2] = Expand(p, f.dwBBitMask);
        out[3] = 255;
      }
    }
  }
  s->Unlock(nullptr);
  if (!known) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

}  // namespace d3d7
