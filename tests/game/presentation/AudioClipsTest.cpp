// The generated clips behind the catalogues: every path is there, and each clip is a short,
// distinct, clean mono sound.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/resources/Content.h"
#include "presentation/SoundEffect.h"

namespace {

TEST(AudioClips, EveryCataloguedClipIsAShortCleanDistinctSound) {
  struct Limit {
    const char* path;
    double minSeconds;
    double maxSeconds;
  };
  // Anything not listed lasts at most half a second.
  const Limit longer[] = {
      {"Sound/SFX/Success", 1.2, 1.6},    // the fanfare
      {"Sound/SFX/FallDeath", 0.3, 0.8},  // the falling whistle
      {"Sound/SFX/Flying", 0.5, 1.0},     // one pass of the flight loop
  };
  std::set<std::string> paths;
  for (const auto& e : Managers::SoundEffectCatalogue)
    paths.insert(e.path);
  for (const auto& e : Managers::UISoundCatalogue)
    paths.insert(e.path);
  ASSERT_EQ(paths.size(), 19u);

  engine::Content content(ROLLBRIDGE_CONTENT_DIR);
  std::map<std::vector<std::int16_t>, std::string> seen;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const auto clip = content.LoadSound(path);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 44100);
    double minSeconds = 0.02, maxSeconds = 0.5;
    for (const Limit& l : longer) {
      if (path == l.path) minSeconds = l.minSeconds, maxSeconds = l.maxSeconds;
    }
    EXPECT_GE(clip->length(), minSeconds);
    EXPECT_LE(clip->length(), maxSeconds + 1e-3);
    ASSERT_FALSE(clip->pcm().empty());

    int peak = 0;
    for (std::int16_t s : clip->pcm())
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 4) << "too quiet";
    // Faded in and out: no step at either end, nor where a looping clip joins its start.
    const int first = clip->pcm().front(), last = clip->pcm().back();
    EXPECT_LE(std::abs(first), 327);
    EXPECT_LE(std::abs(last), 327);
    EXPECT_LE(std::abs(last - first), 327);

    const auto [it, fresh] = seen.emplace(clip->pcm(), path);
    EXPECT_TRUE(fresh) << "the same sound as " << it->second;
  }
}

}  // namespace
