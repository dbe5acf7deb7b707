#pragma once

// Binary assets: sprites (RGBA pixels) and sound clips (16-bit PCM), with the writers the
// content generators use.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class RegularFile;

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  // Rows from the top, 4 bytes a pixel. A sprite loaded from content keeps its PNG until the
  // pixels are first asked for (a headless run never asks), so read them through pixels().
  mutable std::vector<std::uint8_t> rgba;
  const std::vector<std::uint8_t>& pixels() const;

  mutable std::vector<std::uint8_t> png;  // the encoded image while it is not decoded yet
  std::string file;                       // where it came from, for messages

  // A sprite whose header was read from its file at load, and whose image is read from there when
  // its pixels are first asked for.
  struct Pending {
    std::string path;
    std::uint64_t fileSize = 0;
  };
  mutable std::optional<Pending> pending;
};

struct SoundClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  // Interleaved. A clip loaded from content leaves its samples in the file until they are first
  // asked for (a headless run never asks), so read them through pcm().
  mutable std::vector<std::int16_t> samples;
  const std::vector<std::int16_t>& pcm() const;
  float length() const {
    const std::size_t count = pending ? pending->sampleCount : samples.size();
    return channels > 0 && sampleRate > 0
               ? static_cast<float>(count) / static_cast<float>(channels * sampleRate)
               : 0.0f;
  }

  // Where the samples of a clip not read yet are: the file was checked when the clip was loaded
  // (its size, its header, its chunks), and is read from there once.
  struct Pending {
    std::string path;  // to open
    std::string file;  // for messages
    std::uint64_t fileSize = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;
    int bits = 16;
    std::size_t sampleCount = 0;
  };
  mutable std::optional<Pending> pending;
};

// Decoders raise ContentError naming the file when the data is not what they take.
Sprite DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& file);
// Checks the PNG's header and takes its size; the pixels are decoded on first use.
Sprite DeferredPng(std::vector<std::uint8_t> bytes, const std::string& file);
// The same for a file, open as `in`: only its first bytes are read now (a small file, or one whose
// first bytes do not give the size, whole), the rest from `path` when the pixels are first asked for.
Sprite DeferredPng(RegularFile& in, const std::string& path, const std::string& file);
SoundClip DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& file);
// Checks a WAV file's header and chunks and takes its format, reading only those; the samples are
// read from `path` on first use. `in` is the file open, `file` names it in messages.
SoundClip DeferredWav(RegularFile& in, const std::string& path, const std::string& file);

// The sprite as PNG bytes; raises Error when its pixels do not match its size.
std::vector<std::uint8_t> EncodePng(const Sprite& sprite);
// For the content generators: makes the folder when missing.
void WritePng(const std::filesystem::path& path, const Sprite& sprite);
void WriteWav(const std::filesystem::path& path, const SoundClip& clip);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine
