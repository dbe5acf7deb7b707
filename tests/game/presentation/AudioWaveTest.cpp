// The success fanfare through OpenAL Soft's wave driver, which writes what would be heard to a
// WAV file. OpenAL reads its configuration once per process, so the sound is played by a child
// run of this same test with the driver set up, and the parent measures the file.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "engine/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

constexpr const char* ChildVariable = "ROLLBRIDGE_AUDIO_WAVE_CHILD";

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                            << 8);
}

// The samples of a 16-bit or float WAV file (plain or extensible), scaled to [-1, 1].
std::vector<float> Samples(const std::string& bytes) {
  std::vector<float> out;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return out;
  int format = 0, bits = 0;
  for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
    const std::string id = bytes.substr(pos, 4);
    std::size_t size = U32(bytes, pos + 4);
    if (id == "fmt ") {
      format = U16(bytes, pos + 8);
      bits = U16(bytes, pos + 22);
      if (format == 0xFFFE) format = U16(bytes, pos + 8 + 24);  // the sub-format's tag
    } else if (id == "data") {
      // A writer that was cut short leaves the size unset: take the rest of the file.
      if (size == 0 || pos + 8 + size > bytes.size()) size = bytes.size() - pos - 8;
      const char* d = bytes.data() + pos + 8;
      if (format == 1 && bits == 16) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
          out.push_back(static_cast<std::int16_t>(U16(bytes, pos + 8 + i)) / 32768.0f);
      } else if (format == 3 && bits == 32) {
        for (std::size_t i = 0; i + 3 < size; i += 4) {
          float f;
          std::memcpy(&f, d + i, 4);
          out.push_back(f);
        }
      }
      return out;
    }
    pos += 8 + size + (size & 1);
  }
  return out;
}

// The child's part: the game's manager on the real backend plays Success once.
void PlaySuccessThroughOpenAl() {
  testing_support::Harness h;
  h.engine().EmplaceModule<engine::Content>(ROLLBRIDGE_CONTENT_DIR);
  h.engine().EmplaceModule<engine::Tweens>(h.engine());
  auto& audio = h.engine().EmplaceModule<engine::Audio>(h.engine(), engine::Audio::OpenBackend());
  ASSERT_STREQ(audio.backend().name(), "openal");
  auto& holder = h.scene().CreateObject("AudioManager");
  auto& manager = holder.AddComponent<Managers::AudioManager>();
  manager.Play(Managers::SoundEffect::Success, 1.0f, 1.0f);
  const auto* effects = holder.GetComponents<engine::AudioSource>().at(0);
  ASSERT_EQ(effects->oneShotsPlaying(), 1u);
  // The driver mixes in real time: wait for the fanfare to end (it lasts 1.5 s).
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (effects->oneShotsPlaying() > 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(effects->oneShotsPlaying(), 0u) << "the fanfare never ended";
}

TEST(AudioWaveDriver, SuccessIsHeardInTheWrittenFile) {
  if (std::getenv(ChildVariable) != nullptr) {
    PlaySuccessThroughOpenAl();
    return;
  }
  testing_support::TempDir dir("audio-wave");
  const std::string wav = dir / "heard.wav";
  const std::string conf = dir / "alsoft.conf";
  testing_support::WriteFile(conf, "[general]\ndrivers = wave\n\n[wave]\nfile = " + wav + "\n");
  testing_support::ProcessOptions options;
  options.setEnv = {{"ALSOFT_CONF", conf}, {"ALSOFT_DRIVERS", "wave"}, {ChildVariable, "1"}};
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto run = testing_support::RunProcess(
      {self, "--gtest_filter=AudioWaveDriver.SuccessIsHeardInTheWrittenFile"}, options);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

  ASSERT_TRUE(std::filesystem::exists(wav)) << "the wave driver wrote nothing";
  const std::vector<float> samples = Samples(testing_support::ReadFile(wav));
  ASSERT_FALSE(samples.empty()) << "no samples in " << wav;
  float peak = 0.0f;
  std::size_t loud = 0;
  for (float s : samples) {
    peak = std::max(peak, std::abs(s));
    if (std::abs(s) > 0.01f) ++loud;
  }
  EXPECT_GT(peak, 0.05f);
  EXPECT_GT(loud, 4410u) << "less than a tenth of a second of sound";
}

}  // namespace
