// The real backend on OpenAL Soft's null driver (the test runner sets ALSOFT_DRIVERS=null; a
// direct run uses it too unless told otherwise), which mixes in real time into nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "AudioFixture.h"
#include "engine/audio/OpenAlBackend.h"

namespace {

// Each test opens a backend of its own, so the counts of voices, buffers and sources start from
// nothing.
class OpenAlBackendTest : public ::testing::Test {
 protected:
  // The last argument of 0 keeps a driver that is already set in the environment. This runs once,
  // before the first SetUp opens a device, since a later change could miss OpenAL's reading of it.
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }

  void SetUp() override {
    std::string error;
    backend = engine::OpenAlBackend::Open(nullptr, error);
    ASSERT_NE(backend, nullptr) << error;
  }

  // The clip may be null; one test passes that on purpose to see it refused.
  engine::VoiceStart Voice(std::shared_ptr<const engine::SoundClip> clip, float gain = 1.0f,
                           float pitch = 1.0f, bool loop = false) {
    engine::VoiceStart v;
    v.clip = std::move(clip);
    v.gain = gain;
    v.pitch = pitch;
    v.loop = loop;
    return v;
  }

  std::unique_ptr<engine::OpenAlBackend> backend;
};

// The null driver plays in real time, so the clips have to outlast the checks: the first voice
// loops and the others last 2 s.
TEST_F(OpenAlBackendTest, VoicesPlayAndStopAndShareBuffersAndSources) {
  auto a = MakeClip("A", 2.0);
  auto b = MakeClip("B", 2.0);
  const engine::VoiceId first = backend->Start(Voice(a, 1.0f, 1.0f, true));
  const engine::VoiceId second = backend->Start(Voice(a));
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(backend->IsPlaying(first));
  EXPECT_TRUE(backend->IsPlaying(second));
  EXPECT_EQ(backend->voiceCount(), 2u);
  EXPECT_EQ(backend->bufferCount(), 1u);  // one upload per clip

  backend->Stop(second);
  EXPECT_FALSE(backend->IsPlaying(second));
  EXPECT_TRUE(backend->IsPlaying(first));
  const engine::VoiceId third = backend->Start(Voice(b));
  EXPECT_TRUE(backend->IsPlaying(third));
  EXPECT_EQ(backend->bufferCount(), 2u);
  // Three voices were started but two at most sounded together, so two sources are enough.
  EXPECT_EQ(backend->sourceCount(), 2u);  // the stopped voice's source was reused

  backend->Stop(first);
  backend->Stop(third);
  backend->Update(0.0);
  EXPECT_EQ(backend->voiceCount(), 0u);
  EXPECT_FALSE(backend->IsPlaying(first));
}

TEST_F(OpenAlBackendTest, ValuesOpenAlRefusesAreTakenInRangeAndStillPlay) {
  // NaN compares false with any bound, so a pair of plain range checks would let it through. That
  // is why it is tried for both gain and pitch.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float gain;
    float pitch;
  };
  const Case cases[] = {{.gain = -1.0f, .pitch = 1.0f},  {.gain = nan, .pitch = 1.0f},
                        {.gain = 1.0f, .pitch = -2.0f},  {.gain = 1.0f, .pitch = 0.0f},
                        {.gain = 2.0f, .pitch = 100.0f}, {.gain = 1.0f, .pitch = nan}};
  auto clip = MakeClip("A", 2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << ", pitch " << c.pitch);
    const engine::VoiceId v = backend->Start(Voice(clip, c.gain, c.pitch, true));
    ASSERT_NE(v, 0u);
    // The same values go through the setters as well, because a voice can be given a bad value
    // when it starts or while it sounds.
    backend->SetGain(v, c.gain);
    backend->SetPitch(v, c.pitch);
    EXPECT_TRUE(backend->IsPlaying(v));
    backend->Stop(v);
  }
}

TEST_F(OpenAlBackendTest, NothingStartsWithoutSamples) {
  EXPECT_EQ(backend->Start(Voice(nullptr)), 0u);
  // Zero seconds makes a clip with no samples. Like the null clip, it yields the id 0, which
  // stands for no voice.
  EXPECT_EQ(backend->Start(Voice(MakeClip("Empty", 0.0))), 0u);
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(OpenAlBackendTest, SourcesPlayThroughIt) {
  testing_support::Harness h;
  // The audio module takes over the backend and the fixture's pointer is null from here on, so the
  // last check asks audio.backend() instead.
  auto& audio = h.engine().EmplaceModule<engine::Audio>(h.engine(), std::move(backend));
  EXPECT_EQ(audio.headless(), nullptr);
  auto& s = h.scene().CreateObject("Speaker").AddComponent<engine::AudioSource>();
  s.SetClip(MakeClip("Hum", 1.0));
  // Frames move the game's clock while the driver follows real time. The loop and the 2 s one-shot
  // keep both sounding whatever the difference.
  s.SetLoop(true);
  s.Play();
  s.PlayOneShot(MakeClip("Shot", 2.0));
  h.Frames(2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.backend().voiceCount(), 0u);
}

TEST(AudioBackendChoice, NoDeviceIsReportedOnceAndPlaysOnHeadless) {
  // This test does not use the fixture, so it has to choose the driver itself in case it runs
  // alone.
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::ostringstream first, second;
  auto a = engine::Audio::OpenBackend(&first, "Rollbridge test: no such device");
  // The second failure gets a stream of its own, which has to stay empty: having reported is
  // remembered between calls, whatever stream is passed.
  auto b = engine::Audio::OpenBackend(&second, "Rollbridge test: no such device");
  EXPECT_STREQ(a->name(), "headless");
  EXPECT_STREQ(b->name(), "headless");
  EXPECT_EQ(first.str(),
            "audio: no sound device \"Rollbridge test: no such device\" could be opened; playing on without "
            "sound\n");
  EXPECT_EQ(second.str(), "");

  std::ostringstream none;
  // Without a device name the default one is opened, which shows that the failures above do not
  // condemn later attempts to headless.
  auto real = engine::Audio::OpenBackend(&none);
  EXPECT_STREQ(real->name(), "openal");
  EXPECT_EQ(none.str(), "");
}

}  // namespace
