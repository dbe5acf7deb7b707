#pragma once

// Binary assets: sprites (RGBA pixels) and sound clips (16-bit PCM), with the writers the
// content generators use.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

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
};

struct SoundClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
  float length() const {
    return channels > 0 && sampleRate > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate)
               : 0.0f;
  }
};

// Decoders raise ContentError naming the file when the data is not what they take.
Sprite DecodePng(const std::vector<std::uint8_t>& bytes, const std::string& file);
// Checks the PNG's header and takes its size; the pixels are decoded on first use.
Sprite DeferredPng(std::vector<std::uint8_t> bytes, const std::string& file);
SoundClip DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& file);

// The sprite as PNG bytes; raises Error when its pixels do not match its size.
std::vector<std::uint8_t> EncodePng(const Sprite& sprite);
// For the content generators: makes the folder when missing.
void WritePng(const std::filesystem::path& path, const Sprite& sprite);
void WriteWav(const std::filesystem::path& path, const SoundClip& clip);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine
