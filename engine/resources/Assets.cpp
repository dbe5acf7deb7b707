#include "engine/resources/Assets.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <bit>
#include <cstring>
#include <fstream>

#include "engine/core/Errors.h"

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
    bytes.resize(have + static_cast<std::size_t>(in.gcount()));
    if (!in) break;
  }
  if (in.bad()) throw Error("cannot read " + path.string());
  return bytes;
}

Sprite DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  int w = 0, h = 0, n = 0;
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

const std::vector<std::uint8_t>& Sprite::pixels() const {
  if (!png.empty()) {
    Sprite decoded = DecodePng(png, file);
    if (decoded.width != width || decoded.height != height)
      throw ContentError(file, "", "the image's size is not the one its header gave");
    rgba = std::move(decoded.rgba);
    png = {};
  }
  return rgba;
}

std::vector<std::uint8_t> EncodePng(const Sprite& sprite) {
  const std::vector<std::uint8_t>& rgba = sprite.pixels();
  if (sprite.width <= 0 || sprite.height <= 0 ||
      rgba.size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4) {
    throw Error("the sprite's pixels do not match its size");
  }
  std::vector<std::uint8_t> png;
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
    png = EncodePng(sprite);
  } catch (const Error& e) {
    throw Error("cannot write " + path.string() + ": " + e.what());
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) throw Error("cannot write " + path.string());
}

namespace {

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

}  // namespace

SoundClip DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  auto fail = [&](const std::string& what) -> SoundClip {
    throw ContentError(file, "", "not a usable WAV file: " + what);
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return fail("no RIFF/WAVE header");
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::size_t size = ReadU32(chunk + 4);
    if (pos + 8 + size > bytes.size()) return fail("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = ReadU16(chunk + 8);
      channels = ReadU16(chunk + 10);
      rate = static_cast<int>(ReadU32(chunk + 12));
      bits = ReadU16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    pos += 8 + size + (size & 1);
  }
  if (format == 0) return fail("no fmt chunk");
  if (data == nullptr) return fail("no data chunk");
  if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
  if (rate <= 0) return fail("bad sample rate");
  SoundClip clip;
  clip.channels = channels;
  clip.sampleRate = rate;
  if (format == 1 && bits == 16) {
    clip.samples.resize(dataSize / 2);
    if constexpr (std::endian::native == std::endian::little) {
      // The file's order is the machine's: one copy instead of a loop over every sample.
      std::memcpy(clip.samples.data(), data, clip.samples.size() * 2);
    } else {
      for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<std::int16_t>(ReadU16(data + 2 * i));
    }
  } else if (format == 1 && bits == 8) {
    clip.samples.resize(dataSize);
    for (std::size_t i = 0; i < dataSize; ++i)
      clip.samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) << 8);
  } else {
    return fail("only 8- and 16-bit PCM are supported");
  }
  return clip;
}

void WriteWav(const std::filesystem::path& path, const SoundClip& clip) {
  std::vector<std::uint8_t> out;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(clip.samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutU32(out, 36 + dataSize);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint16_t>(clip.channels));
  PutU32(out, static_cast<std::uint32_t>(clip.sampleRate));
  PutU32(out, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
  PutU16(out, static_cast<std::uint16_t>(clip.channels * 2));
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, dataSize);
  for (std::int16_t s : clip.samples)
    PutU16(out, static_cast<std::uint16_t>(s));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f) throw Error("cannot write " + path.string());
}

}  // namespace engine
