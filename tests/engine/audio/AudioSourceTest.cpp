/*
 * Drives AudioSource on the headless backend and checks what is heard, for how long, and what is
 * reported. A test makes a source, gives it a clip, plays it and steps the harness frame by frame,
 * then compares the source's own answers with the voices and the records of the backend. Clip
 * lengths are mostly chosen to end exactly on a 1/64 s frame, so an end is pinned by looking one
 * frame before it and again on it. The own clip and the one-shots are followed separately, because
 * they differ in how they react to later changes and in whether they count as playing. The last
 * tests build sources from JSON and a WAV file written to a temporary folder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AudioFixture.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Errors.h"
#include "engine/resources/Content.h"
#include "support/Process.h"

namespace {

using AudioSourceTest = AudioFixture;

// The frames needed are 64 * length / (pitch * timeScale), rounded up: 0.5 s at pitch 2 gives 64 *
// 0.5 / 2 = 16, and 0.25 s at pitch 1.25 gives 12.8, so 13.
TEST_F(AudioSourceTest, OwnClipPlaysForItsLengthOverThePitchOnTheGameClock) {
  struct Case {
    double length;
    float pitch;
    float timeScale;
    int frames;  // frames of 1/64 s until it has ended
  };
  const Case cases[] = {
      {.length = 0.5, .pitch = 1.0f, .timeScale = 1.0f, .frames = 32},
      {.length = 0.5, .pitch = 2.0f, .timeScale = 1.0f, .frames = 16},
      {.length = 0.5, .pitch = 0.5f, .timeScale = 1.0f, .frames = 64},
      {.length = 0.5,
       .pitch = 1.0f,
       .timeScale = 0.5f,
       .frames = 64},  // the time scale slows sounds like everything else
      {.length = 0.25,
       .pitch = 1.25f,
       .timeScale = 1.0f,
       .frames = 13},  // 12.8 frames: still sounding after 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << ", pitch " << c.pitch << ", scale "
                                    << c.timeScale);
    // The engine is shared by all cases, so each one sets its own scale before playing; otherwise
    // the 0.5 of the fourth case would carry over into the fifth.
    h.engine().time().timeScale = c.timeScale;
    auto& s = NewSource();
    s.SetClip(MakeClip("Tone", c.length));
    s.SetPitch(c.pitch);
    s.Play();
    // Looking one frame early and then on the frame itself catches a clip that ends too soon as
    // well as one that ends too late.
    h.Frames(c.frames - 1);
    EXPECT_TRUE(s.isPlaying());
    h.Frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SoundingOn(s), 0u);
  }
}

TEST_F(AudioSourceTest, PitchChangesBendTheOwnClipWhileItSounds) {
  auto& s = NewSource();
  s.SetClip(MakeClip("Tone", 1.0));
  s.Play();
  Run(0.5);
  // Half a second at pitch 1 leaves 0.5 s of the clip, which takes 0.25 s at pitch 2. That is 16
  // frames, looked at after 15 and after 16.
  s.SetPitch(2.0f);  // the other half of the clip in a quarter second
  Run(0.25 - Frame);
  EXPECT_TRUE(s.isPlaying());
  h.Frames(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayStartsAgainFromTheStart) {
  auto& s = NewSource();
  s.SetClip(MakeClip("Tone", 0.5));
  s.Play();
  Run(0.25);
  s.Play();
  // Had the second Play gone on from where the clip was, it would have ended 0.25 s later. Still
  // sounding a frame short of 0.5 s shows that it went back to the start.
  Run(0.5 - Frame);
  EXPECT_TRUE(s.isPlaying());
  ASSERT_EQ(backend.SoundingOn(s).size(), 1u);  // the first voice was replaced, not doubled
  h.Frames(1);
  EXPECT_FALSE(s.isPlaying());
  // playedCount counts starts, so the replaced voice is still in it.
  EXPECT_EQ(backend.playedCount(), 2u);
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStoppedAndEndsItsPassWhenTheLoopIsTurnedOff) {
  auto& s = NewSource();
  s.SetClip(MakeClip("Hum", 0.5));
  s.SetLoop(true);
  s.Play();
  // 1.75 s is three passes of 0.5 s and half of the fourth, so a quarter second is left to play
  // once looping is off.
  Run(1.75);
  EXPECT_TRUE(s.isPlaying());
  s.SetLoop(false);  // a quarter second into its fourth pass
  Run(0.25 - Frame);
  EXPECT_TRUE(s.isPlaying());
  h.Frames(1);
  EXPECT_FALSE(s.isPlaying());

  s.SetLoop(true);
  s.Play();
  // Unlike turning the loop off, Stop does not wait for the end of the pass: the voice is gone
  // without another frame being run.
  Run(3.0);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(backend.voiceCount(), 0u);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileTheSourceCannotPlay) {
  struct Case {
    const char* what;
    std::function<void(engine::AudioSource&)> setUp;
    std::size_t oneShots;  // one-shots bring their own clip
  };
  const Case cases[] = {
      {.what = "no clip", .setUp = [](engine::AudioSource& s) { s.SetClip(nullptr); }, .oneShots = 1},
      {.what = "disabled", .setUp = [](engine::AudioSource& s) { s.SetEnabled(false); }, .oneShots = 0},
      {.what = "inactive object",
       .setUp = [](engine::AudioSource& s) { s.object().SetActive(false); },
       .oneShots = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& s = NewSource();
    // The clip is set before setUp runs, so the "no clip" case can take it away again and the
    // other two fail to play for their own reason only.
    s.SetClip(MakeClip("Tone", 0.5));
    c.setUp(s);
    s.Play();
    s.PlayOneShot(MakeClip("Shot", 0.5));
    EXPECT_FALSE(s.isPlaying());
    // The count is per source. The one-shot from the "no clip" case is still sounding on its own
    // source during the later cases and does not disturb them.
    EXPECT_EQ(s.oneShotsPlaying(), c.oneShots);
  }
  // A template's prototype belongs to no scene and plays nothing.
  engine::Object prototype("Prototype");
  auto& p = prototype.AddComponent<engine::AudioSource>();
  p.SetClip(MakeClip("Tone", 0.5));
  p.Play();
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutBecomingTheClipAndDoNotCountAsPlaying) {
  auto& s = NewSource();
  auto own = MakeClip("Own", 1.0);
  auto shot = MakeClip("Shot", 0.25);
  // Counting from here, the first one-shot lasts until 0.25 s and the second, started at 0.125 s,
  // until 0.375 s. The own clip goes on to 1 s and is the only one left at the end.
  s.PlayOneShot(shot);
  EXPECT_FALSE(s.isPlaying());  // one-shots are not the source's own clip
  EXPECT_EQ(s.clip(), nullptr);

  s.SetClip(own);
  s.Play();
  Run(0.125);
  s.PlayOneShot(shot);  // overlaps the first one-shot and the own clip; nothing is cut off
  EXPECT_EQ(s.oneShotsPlaying(), 2u);
  // The two one-shots and the own clip each have a voice.
  EXPECT_EQ(SoundingOn(s), 3u);
  EXPECT_EQ(s.clip(), own);

  Run(0.125);
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  Run(0.125);
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotKeepsTheVolumeAndPitchTheSourceHadWhenItStarted) {
  auto& s = NewSource();
  s.SetVolume(0.5f);
  s.SetPitch(2.0f);
  // The second argument scales the source's volume: 0.5 * 0.5 = 0.25.
  s.PlayOneShot(MakeClip("Shot", 1.0), 0.5f);
  ASSERT_EQ(backend.played().size(), 1u);
  const auto& p = backend.played().back();
  EXPECT_EQ(p.source, &s);
  EXPECT_EQ(p.clip, "Shot");
  EXPECT_FLOAT_EQ(p.volume, 0.25f);
  EXPECT_FLOAT_EQ(p.pitch, 2.0f);
  EXPECT_TRUE(p.oneShot);

  // Both setters run while the one-shot sounds. The voice has to keep pitch 2 and volume 0.25; at
  // the new pitch of 0.5 the clip would take 2 s and still be sounding after the half second
  // below.
  s.SetPitch(0.5f);
  s.SetVolume(1.0f);
  const auto voices = backend.SoundingOn(s);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FLOAT_EQ(voices[0].pitch, 2.0f);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.25f);
  Run(0.5);  // a 1 s clip at pitch 2
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
}

TEST_F(AudioSourceTest, OwnClipFollowsVolumeChangesAsItPlays) {
  auto& s = NewSource();
  s.SetClip(MakeClip("Own", 1.0));
  s.Play();
  // The volume is set after Play, so it has to reach a voice that already sounds. A one-shot would
  // have kept its old volume.
  s.SetVolume(0.3f);
  const auto voices = backend.SoundingOn(s);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.3f);
}

// Every source draws its one-shots from one pool. When the whole pool sounds, a further one-shot
// is dropped and reported once; nothing already heard is cut off to make room.
TEST_F(AudioSourceTest, OneShotsShareOnePoolAndNoneIsCutToMakeRoom) {
  auto& left = NewSource("Left");
  auto& right = NewSource("Right");
  constexpr std::size_t pool = engine::Audio::OneShotVoices;
  // Voice 0 is the only short one, so just one ends after 0.25 s. The two sources take turns,
  // which shows that the limit is on the pool and not on each source.
  for (std::size_t i = 0; i < pool; ++i)
    (i % 2 == 0 ? left : right).PlayOneShot(MakeClip(i == 0 ? "Short" : "Long", i == 0 ? 0.25 : 1.0));
  ASSERT_EQ(audio.oneShotsSounding(), pool);
  // The drops come from different sources and still make a single entry with a count of 2, printed
  // once.
  left.PlayOneShot(MakeClip("Dropped", 1.0));
  right.PlayOneShot(MakeClip("Dropped", 1.0));
  EXPECT_EQ(audio.oneShotsSounding(), pool);
  EXPECT_EQ(left.oneShotsPlaying() + right.oneShotsPlaying(), pool);
  EXPECT_TRUE(backend.ended().empty());  // nothing was cut off
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].where, "Audio");
  EXPECT_EQ(h.engine().errors().entries()[0].count, 2u);
  // The count is written out as 32 here and not taken from OneShotVoices, so this text has to be
  // kept in step with that constant.
  EXPECT_EQ(errorText.str(),
            "error in Audio: all 32 one-shot voices were sounding; a one-shot was dropped\n");

  Run(0.25);  // the short one ends by itself and leaves its voice to the next one-shot
  ASSERT_EQ(backend.ended().size(), 1u);
  EXPECT_EQ(backend.ended()[0].clip, "Short");
  // `stopped` tells a voice that was ended from one that ran out by itself.
  EXPECT_FALSE(backend.ended()[0].stopped);
  right.PlayOneShot(MakeClip("Next", 1.0));
  EXPECT_EQ(backend.SoundingOn(right).back().clip, "Next");
  EXPECT_EQ(audio.oneShotsSounding(), pool);
}

// A browser holds its sound until the first touch: one-shots of that time are not started and do
// not fill the pool (they would never end), the own clip waits to be heard, and once the output
// runs one-shots count again.
TEST_F(AudioSourceTest, OneShotsWhileTheOutputIsHeldNeitherSoundNorFillThePool) {
  auto& source = NewSource();
  source.PlayOneShot(MakeClip("Before", 1.0));
  ASSERT_EQ(audio.oneShotsSounding(), 1u);
  backend.SetOutputRuns(false);
  // The one-shot started before the hold no longer counts either, although it was sounding a
  // moment ago.
  EXPECT_EQ(audio.oneShotsSounding(), 0u);
  source.SetClip(MakeClip("Music", 0.5));
  source.Play();
  // Twice the pool's size would be certain to overflow it and leave an error if held one-shots
  // took voices. The empty errorText below shows that they do not.
  for (std::size_t i = 0; i < 2 * engine::Audio::OneShotVoices; ++i)
    source.PlayOneShot(MakeClip("Held", 0.25));
  // This is twice the length of "Music", so the clip would be over if its time ran on during the
  // hold.
  Run(1.0);
  EXPECT_EQ(audio.oneShotsSounding(), 0u);
  EXPECT_TRUE(source.isPlaying());  // held where it was, not over
  EXPECT_TRUE(backend.ended().empty());
  EXPECT_EQ(errorText.str(), "");

  backend.SetOutputRuns(true);
  source.PlayOneShot(MakeClip("After", 0.25));
  EXPECT_EQ(audio.oneShotsSounding(), 1u);
  EXPECT_EQ(backend.SoundingOn(source).back().clip, "After");
  for (const auto& p : backend.played())
    EXPECT_NE(p.clip, "Held");
}

TEST_F(AudioSourceTest, StoppingDisablingDeactivatingOrDestroyingEndsEverySound) {
  struct Case {
    const char* what;
    std::function<void(engine::AudioSource&)> end;
  };
  const Case cases[] = {
      {.what = "Stop", .end = [](engine::AudioSource& s) { s.Stop(); }},
      {.what = "disable", .end = [](engine::AudioSource& s) { s.SetEnabled(false); }},
      {.what = "deactivate", .end = [](engine::AudioSource& s) { s.object().SetActive(false); }},
      {.what = "destroy", .end = [this](engine::AudioSource& s) { h.scene().Destroy(s.object()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& s = NewSource();
    s.SetClip(MakeClip("Own", 1.0));
    // The own clip loops, so it cannot run out by itself and only the case's action can silence
    // it.
    s.SetLoop(true);
    s.Play();
    s.PlayOneShot(MakeClip("Shot", 1.0));
    // Exactly two voices also shows that the case before left none behind.
    ASSERT_EQ(backend.voiceCount(), 2u);
    c.end(s);
    // This is checked before another frame runs, so the sounds have to end within the call itself.
    EXPECT_EQ(backend.voiceCount(), 0u);
    h.Frames(1);
  }
}

TEST_F(AudioSourceTest, AnotherClipStopsTheOwnClipButNotTheOneShots) {
  auto& s = NewSource();
  s.SetClip(MakeClip("First", 1.0));
  s.Play();
  s.PlayOneShot(MakeClip("Shot", 1.0));
  // Setting another clip only stops the old one; the new one stays silent until Play is called.
  s.SetClip(MakeClip("Second", 1.0));
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  s.Play();
  EXPECT_EQ(backend.played().back().clip, "Second");
}

TEST_F(AudioSourceTest, OneShotWithoutAClipIsReportedAndPlaysNothing) {
  auto& s = NewSource("Speaker");
  s.PlayOneShot(nullptr);
  EXPECT_EQ(backend.playedCount(), 0u);
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  // The place is made of the object's name, the component and the method, which is why the source
  // is named explicitly above.
  EXPECT_EQ(h.engine().errors().entries()[0].where, "Speaker/AudioSource.PlayOneShot");
  EXPECT_EQ(h.engine().errors().entries()[0].message, "no clip to play");
}

// Sources from content: fields, play-on-awake, and refused values.
class AudioSourceContentTest : public AudioFixture {
 protected:
  // The fixture is built anew for each test, so the registration has to bear being repeated. It
  // comes before Build, which refers to the component by its type name.
  AudioSourceContentTest() {
    engine::RegisterAudioComponents();
    auto clip = MakeClip("", 0.5);
    // The clip is written without a name; the "Sound/Beep" seen later comes from its path in the
    // content, without the extension.
    engine::WriteWav(dir.path() + "/Sound/Beep.wav", *clip);
  }

  std::unique_ptr<engine::Object> Build(const std::string& fields) {
    // `fields` is pasted straight after the type, so a text that is not empty has to begin with a
    // comma.
    const auto entry = nlohmann::json::parse(R"({"name": "Speaker", "components": [{"type": "AudioSource")" +
                                             fields + "}]}");
    // The file name and "/root" only say where the JSON is supposed to come from. No such file is
    // written, but both turn up in the error messages.
    return content.BuildObject(entry, "Prefabs/Speaker.json", "/root");
  }

  // `dir` has to stay declared before `content`, which is constructed from its path.
  testing_support::TempDir dir{"audio-content"};
  engine::Content content{dir.path()};
};

TEST_F(AudioSourceContentTest, FieldsAreReadAndPlayOnAwakePlaysWhenPlaced) {
  auto prototype = Build(R"(, "clip": "Sound/Beep", "volume": 0.4, "pitch": 1.5, "loop": true)");
  const auto* p = prototype->GetComponent<engine::AudioSource>();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->clip(), nullptr);
  EXPECT_EQ(p->clip()->name, "Sound/Beep");
  EXPECT_FLOAT_EQ(p->volume(), 0.4f);
  EXPECT_FLOAT_EQ(p->pitch(), 1.5f);
  EXPECT_TRUE(p->loop());
  EXPECT_TRUE(p->playOnAwake());  // on unless the content says otherwise

  auto& placed = h.scene().Instantiate(*prototype);
  auto* s = placed.GetComponent<engine::AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  // One start in all: the prototype was built with playOnAwake on but played nothing until it was
  // placed in the scene.
  ASSERT_EQ(backend.played().size(), 1u);
  EXPECT_EQ(backend.played()[0].object, "Speaker");
  EXPECT_FLOAT_EQ(backend.played()[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(backend.played()[0].pitch, 1.5f);
  EXPECT_TRUE(backend.played()[0].loop);

  placed.SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  placed.SetActive(true);  // play-on-awake plays again when it wakes again
  EXPECT_TRUE(s->isPlaying());

  auto quiet = Build(R"(, "clip": "Sound/Beep", "playOnAwake": false)");
  EXPECT_FALSE(h.scene().Instantiate(*quiet).GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(AudioSourceContentTest, BadFieldsAreRefusedNamingTheFieldAndTheProblem) {
  struct Case {
    const char* fields;
    const char* message;
  };
  // Each message is searched for inside the error text, so the shorter ones pin only the place or
  // the name of the field and leave the wording free.
  const Case cases[] = {
      {.fields = R"(, "volume": -0.5)",
       .message = "Prefabs/Speaker.json: /root/components/0/volume: expected a volume of 0 or more"},
      {.fields = R"(, "volume": "loud")", .message = "Prefabs/Speaker.json: /root/components/0/volume"},
      {.fields = R"(, "loop": 1)", .message = "Prefabs/Speaker.json: /root/components/0/loop"},
      {.fields = R"(, "clip": "Sound/Nothing")",
       .message = "Sound/Nothing...no file found - please check the configuration"},
      {.fields = R"(, "volumme": 1)", .message = "volumme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    try {
      Build(c.fields);
      // ADD_FAILURE does not leave the test, so the remaining cases still run after one is wrongly
      // accepted.
      ADD_FAILURE() << "accepted";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
