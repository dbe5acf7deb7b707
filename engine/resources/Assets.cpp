/*
 * Loads images and sounds, at once or deferred, and writes them as PNG and WAV. The deferred
 * loaders check the header and note where the content lies; Sprite::pixels and SoundClip::pcm do
 * the reading and decoding when first called and keep the result. ReadAgain joins the two steps by
 * refusing a file whose size has changed in between. Both accessors are const yet fill in the
 * object without a lock, so a first call must not overlap another call on the same object.
 */
#include "engine/resources/Assets.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

#include "engine/core/Errors.h"
#include "engine/core/RegularFile.h"

namespace engine {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileNotFound(path.string(), path.string() + ": cannot be opened");
  // In blocks rather than a character at a time: start-up reads every sprite and clip this way.
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t Block = std::size_t{64} * 1024;
  for (;;) {
    const std::size_t have = bytes.size();
    bytes.resize(have + Block);
    in.read(reinterpret_cast<char*>(bytes.data() + have), static_cast<std::streamsize>(Block));
    // Cuts the buffer back to what arrived: a file of 100,000 bytes gives 65,536, then 34,464.
    bytes.resize(have + static_cast<std::size_t>(in.gcount()));
    // A short read sets the stream's fail state and ends the loop. A file that fills its last
    // block exactly takes one more round, which adds 0 bytes.
    if (!in) break;
  }
  // Reaching the end also counts as a failed read, so bad() is what tells a real error from it.
  if (in.bad()) throw Error("cannot read " + path.string());
  return bytes;
}

Sprite DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file has, so the result holds width ×
  // height × 4 bytes; n receives the file's own channel count and is not used.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (pixels == nullptr)
    throw ContentError(file, "", std::string("not a readable image: ") + stbi_failure_reason());
  Sprite s;
  s.width = w;
  s.height = h;
  s.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return s;
}

// Reads the header alone and keeps the image encoded. Damage further into the data therefore
// raises from Sprite::pixels, not from here.
Sprite DeferredPng(std::vector<std::uint8_t> bytes, const std::string& file) {
  int w = 0, h = 0, n = 0;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) == 0 || w <= 0 ||
      h <= 0) {
    throw ContentError(file, "", std::string("not a readable image: ") + stbi_failure_reason());
  }
  Sprite s;
  s.width = w;
  s.height = h;
  s.png = std::move(bytes);
  s.file = file;
  return s;
}

// A file over 1024 bytes whose size can be read from its head leaves only its path and length in
// the sprite. Any other file ends up whole in `bytes` and is kept encoded by the overload above.
Sprite DeferredPng(RegularFile& in, const std::string& path, const std::string& file) {
  if (!in.open()) throw ContentError(file, "", in.problem());
  // An image's header and size come first: a PNG's within its first 33 bytes.
  constexpr std::uint64_t HeadBytes = 1024;
  const std::uint64_t size = in.size();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, HeadBytes)));
  const auto readFailed = [&] {
    return ContentError(file, "", in.open() ? "the file changed while it was read" : in.problem());
  };
  if (!in.ReadAt(0, reinterpret_cast<char*>(bytes.data()), bytes.size())) throw readFailed();
  int w = 0, h = 0, n = 0;
  if (size > HeadBytes &&
      stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) != 0 && w > 0 &&
      h > 0) {
    Sprite s;
    s.width = w;
    s.height = h;
    s.file = file;
    s.pending = Sprite::Pending{.path = path, .fileSize = size};
    return s;
  }
  // The head was not enough, as with a JPEG that carries long metadata before its size, so the
  // whole file is read and tried again. A file of up to 1024 bytes is already complete.
  if (size > HeadBytes) {
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.ReadAt(0, reinterpret_cast<char*>(bytes.data()), bytes.size())) throw readFailed();
  }
  return DeferredPng(std::move(bytes), file);
}

namespace {

// Reads `size` bytes at `offset` of a file that was checked when its resource was loaded, into
// `out`; refuses it, naming `file`, when it is no longer the file that was loaded.
void ReadAgain(const std::string& path, std::uint64_t fileSize, std::uint64_t offset, void* out,
               std::size_t size, const std::string& file) {
  // The recorded size serves as the limit, so a file that has grown comes back as TooLarge, while
  // one that has shrunk opens and fails the size comparison.
  RegularFile in(path.c_str(), fileSize);
  if (in.status() == RegularFile::Status::TooLarge || (in.open() && in.size() != fileSize))
    throw ContentError(file, "", "the file changed after it was loaded");
  if (!in.open()) throw ContentError(file, "", in.problem());
  if (!in.ReadAt(offset, static_cast<char*>(out), size))
    throw ContentError(file, "", in.open() ? "the file changed after it was loaded" : in.problem());
}

}  // namespace

// Goes from pending to png to rgba, skipping the stages already behind it. Each stage is dropped
// only once the next has succeeded, so after an exception a later call resumes from the same
// stage.
const std::vector<std::uint8_t>& Sprite::pixels() const {
  if (pending) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pending->fileSize));
    ReadAgain(pending->path, pending->fileSize, 0, bytes.data(), bytes.size(), file);
    png = std::move(bytes);
    pending.reset();
  }
  if (!png.empty()) {
    Sprite decoded = DecodePng(png, file);
    // Callers could read width and height before anything was decoded, so pixels of another size
    // are refused rather than letting the two disagree.
    if (decoded.width != width || decoded.height != height)
      throw ContentError(file, "", "the image's size is not the one its header gave");
    rgba = std::move(decoded.rgba);
    png = {};
  }
  return rgba;
}

std::vector<std::uint8_t> EncodePng(const Sprite& sprite) {
  const std::vector<std::uint8_t>& rgba = sprite.pixels();
  // The encoder takes the dimensions on trust and would read width × height × 4 bytes from
  // whatever it is given. A sprite of 2 × 3 must hold exactly 24.
  if (sprite.width <= 0 || sprite.height <= 0 ||
      rgba.size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4) {
    throw Error("the sprite's pixels do not match its size");
  }
  std::vector<std::uint8_t> png;
  // stb_image_write takes a plain function pointer, so the lambda captures nothing and reaches
  // `png` through the context argument.
  const auto append = [](void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, sprite.width, sprite.height, 4, rgba.data(), sprite.width * 4) ==
      0)
    throw Error("the image cannot be encoded");
  return png;
}

void WritePng(const std::filesystem::path& path, const Sprite& sprite) {
  std::vector<std::uint8_t> png;
  try {
    // Encoding comes before the file is opened: a sprite that cannot be encoded leaves an existing
    // file untouched, and a deferred one can be written over its own source.
    png = EncodePng(sprite);
  } catch (const Error& e) {
    throw Error("cannot write " + path.string() + ": " + e.what());
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes what is still buffered, so a disk that fills up on the last bytes is caught by
  // the check below.
  out.close();
  if (!out) throw Error("cannot write " + path.string());
}

namespace {

// Little-endian by shifts, whatever the machine's order: the bytes 44 AC 00 00 (hex) give 44100.
// Each byte is widened first, since shifting a promoted int by 24 could reach its sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// What a WAV file's chunks say, as found by walking them.
struct WavLayout {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::uint64_t dataOffset = 0;
  std::uint64_t dataBytes = 0;
  bool hasData = false;
};

[[noreturn]] void WavFail(const std::string& file, const std::string& what) {
  throw ContentError(file, "", "not a usable WAV file: " + what);
}

// Walks the chunks of a file of `size` bytes; `read(offset, n, out)` gives n bytes from offset, which
// the walk has checked lie within the file. Raises for a layout the game cannot play.
template <class Read>
WavLayout WalkWav(std::uint64_t size, Read&& read, const std::string& file) {
  std::uint8_t head[12];
  if (size < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    WavFail(file, "no RIFF/WAVE header");
  }
  WavLayout w;
  std::uint64_t pos = 12;
  // Stops when fewer than the 8 bytes of a chunk header remain, so a shorter tail is ignored.
  // Unknown chunks are stepped over, and a repeated fmt or data chunk replaces the earlier one.
  while (pos + 8 <= size) {
    std::uint8_t chunk[8];
    if (!read(pos, 8, chunk)) WavFail(file, "the file cannot be read whole");
    const std::uint64_t chunkSize = ReadU32(chunk + 4);
    // The sum is made in 64 bits, so even a chunk size of 4294967295 cannot wrap round and pass.
    if (pos + 8 + chunkSize > size) WavFail(file, "a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0 && chunkSize >= 16) {
      std::uint8_t fmt[16];
      if (!read(pos + 8, 16, fmt)) WavFail(file, "the file cannot be read whole");
      w.format = ReadU16(fmt);
      w.channels = ReadU16(fmt + 2);
      w.rate = static_cast<int>(ReadU32(fmt + 4));
      // Bytes 8 to 13, the byte rate and block size, are skipped because nothing here uses them.
      w.bits = ReadU16(fmt + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      w.dataOffset = pos + 8;
      w.dataBytes = chunkSize;
      w.hasData = true;
    }
    // Chunks are padded to an even length that their size leaves out: one of 5 bytes at 36 puts
    // the next at 36 + 8 + 5 + 1 = 50.
    pos += 8 + chunkSize + (chunkSize & 1);
  }
  if (w.format == 0) WavFail(file, "no fmt chunk");
  if (!w.hasData) WavFail(file, "no data chunk");
  if (w.channels < 1 || w.channels > 2) WavFail(file, "only mono and stereo are supported");
  // Also catches rates above 2147483647, which turned negative in the cast to int.
  if (w.rate <= 0) WavFail(file, "bad sample rate");
  if (w.format != 1 || (w.bits != 16 && w.bits != 8)) WavFail(file, "only 8- and 16-bit PCM are supported");
  return w;
}

// The samples of a data chunk as it lies in the file, into `out`.
void SamplesFrom(const std::uint8_t* data, std::uint64_t dataBytes, int bits,
                 std::vector<std::int16_t>& out) {
  if (bits == 16) {
    // The division drops an odd last byte: 7 bytes give 3 samples.
    out.resize(static_cast<std::size_t>(dataBytes / 2));
    if constexpr (std::endian::native == std::endian::little) {
      // The file's order is the machine's: one copy instead of a loop over every sample.
      std::memcpy(out.data(), data, out.size() * 2);
    } else {
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(ReadU16(data + 2 * i));
    }
  } else {
    out.resize(static_cast<std::size_t>(dataBytes));
    // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) << 8);
  }
}

}  // namespace

SoundClip DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  // Needs no bounds check of its own, because WalkWav compares every range with the size before
  // asking for it.
  const auto read = [&](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
  const WavLayout w = WalkWav(bytes.size(), read, file);
  SoundClip clip;
  clip.channels = w.channels;
  clip.sampleRate = w.rate;
  SamplesFrom(bytes.data() + w.dataOffset, w.dataBytes, w.bits, clip.samples);
  return clip;
}

SoundClip DeferredWav(RegularFile& in, const std::string& path, const std::string& file) {
  if (!in.open()) throw ContentError(file, "", in.problem());
  // The chunks that matter sit at the start of every usual file: one read takes them all in.
  std::uint8_t head[512];
  const std::uint64_t size = in.size();
  const std::size_t headBytes = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof head));
  if (!in.ReadAt(0, reinterpret_cast<char*>(head), headBytes)) {
    if (!in.open()) throw ContentError(file, "", in.problem());
    WavFail(file, "the file cannot be read whole");
  }
  // Ranges inside the first 512 bytes come from memory. The file is read again only when a long
  // chunk pushes a later header beyond them.
  const auto read = [&](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
    if (offset + n <= headBytes) {
      std::memcpy(out, head + offset, n);
      return true;
    }
    return in.ReadAt(offset, reinterpret_cast<char*>(out), n);
  };
  const WavLayout w = WalkWav(size, read, file);
  SoundClip clip;
  clip.channels = w.channels;
  clip.sampleRate = w.rate;
  // WalkWav lets through only 8 and 16 bits, so the divisor is 1 or 2. sampleCount is what
  // SamplesFrom will produce, counted over both channels: 400 bytes of 16-bit stereo are 200
  // samples.
  clip.pending = SoundClip::Pending{.path = path,
                                    .file = file,
                                    .fileSize = size,
                                    .dataOffset = w.dataOffset,
                                    .dataBytes = w.dataBytes,
                                    .bits = w.bits,
                                    .sampleCount = static_cast<std::size_t>(w.dataBytes / (w.bits / 8))};
  return clip;
}

const std::vector<std::int16_t>& SoundClip::pcm() const {
  if (!pending) return samples;
  const Pending& p = *pending;
  std::vector<std::int16_t> read;
  const auto dataBytes = static_cast<std::size_t>(p.dataBytes);
  if (p.bits == 16 && std::endian::native == std::endian::little) {
    // Straight into the samples: the file's order is the machine's.
    read.resize(dataBytes / 2);
    ReadAgain(p.path, p.fileSize, p.dataOffset, read.data(), read.size() * 2, p.file);
  } else {
    std::vector<std::uint8_t> bytes(dataBytes);
    ReadAgain(p.path, p.fileSize, p.dataOffset, bytes.data(), bytes.size(), p.file);
    SamplesFrom(bytes.data(), p.dataBytes, p.bits, read);
  }
  // `p` refers into `pending`, so the reset has to come after its last use. An exception before
  // this point leaves the clip pending, and the next call reads again.
  samples = std::move(read);
  pending.reset();
  return samples;
}

// Writes 16-bit PCM whatever the clip was loaded from, so an 8-bit source comes out with twice the
// data bytes.
void WriteWav(const std::filesystem::path& path, const SoundClip& clip) {
  std::vector<std::uint8_t> out;
  const std::vector<std::int16_t>& samples = clip.pcm();  // a clip loaded from content, too
  const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
  // header make 36. With 100 samples it is 236, in a file of 244 bytes.
  PutU32(out, 36 + dataSize);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint16_t>(clip.channels));
  PutU32(out, static_cast<std::uint32_t>(clip.sampleRate));
  // Bytes per second, then bytes per frame across the channels: 44100 Hz stereo gives 176400 and
  // 4.
  PutU32(out, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
  PutU16(out, static_cast<std::uint16_t>(clip.channels * 2));
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, dataSize);
  for (std::int16_t s : samples)
    PutU16(out, static_cast<std::uint16_t>(s));
  std::filesystem::create_directories(path.parent_path());
  // Opening empties the file. The samples were fetched above, so a deferred clip can be written
  // over the file it came from.
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f) throw Error("cannot write " + path.string());
}

}  // namespace engine
