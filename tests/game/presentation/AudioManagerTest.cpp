/*
 * Drives the audio manager through its public calls and checks the outcome in two places: the
 * state of its six sources, and the headless backend's record of what was played on which source,
 * at what volume and pitch. Most tests run on the fixture, whose constructor adds the manager and
 * then collects its sources, so a test starts with clips loaded and nothing played. Time passes
 * only when a test runs frames, which is how clips end and fades advance. The missing-clip test
 * builds its own engine and content folder instead, because there creation has to fail.
 */
#include "presentation/AudioManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "AudioManagerFixture.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Errors.h"
#include "engine/tween/Ease.h"
#include "support/Process.h"

namespace {

using Managers::SoundEffect;
using Managers::UISound;
using AudioManagerTest = AudioManagerFixture;

TEST_F(AudioManagerTest, CataloguesHoldEveryClipAtItsBaseVolume) {
  struct Effect {
    SoundEffect effect;
    const char* clip;
    float volume;
  };
  // Three rows share the WeaponCollect clip at 0.75, 0.35 and 0.55: the base volume belongs to the
  // effect, not to the clip.
  const Effect effects[] = {
      {SoundEffect::CoinCollect, "Sound/SFX/CoinPickup", 0.4f},
      {SoundEffect::WeaponCollect, "Sound/SFX/WeaponCollect", 0.75f},
      {SoundEffect::FinishLine, "Sound/SFX/FinishLine", 0.75f},
      {SoundEffect::Success, "Sound/SFX/Success", 0.25f},
      {SoundEffect::Death, "Sound/SFX/FailHit", 0.6f},
      {SoundEffect::Flying, "Sound/SFX/Flying", 0.85f},
      {SoundEffect::Multiplier, "Sound/SFX/Multiplier", 0.55f},
      {SoundEffect::WingAdd, "Sound/SFX/WeaponAdd", 0.0f},
      {SoundEffect::FallDeath, "Sound/SFX/FallDeath", 0.65f},
      {SoundEffect::ColorBlob, "Sound/SFX/ColorBlob", 0.75f},
      {SoundEffect::SpeedBoost, "Sound/SFX/SpeedBoost", 0.65f},
      {SoundEffect::CollectA, "Sound/SFX/COL_A", 0.6f},
      {SoundEffect::CollectB, "Sound/SFX/COL_B", 0.95f},
      {SoundEffect::Flap1, "Sound/SFX/Flap1", 0.34f},
      {SoundEffect::Flap2, "Sound/SFX/Flap2", 0.34f},
      {SoundEffect::Roll, "Sound/SFX/WeaponCollect", 0.35f},
      {SoundEffect::Pop, "Sound/SFX/WeaponCollect", 0.55f},
  };
  // The loop below looks up listed effects alone, so the equal size is what catches an entry added
  // to the catalogue but not to this table.
  ASSERT_EQ(manager->soundEffects().size(), std::size(effects));
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.clip);
    const Managers::GameAudio& a = manager->soundEffects().at(e.effect);
    ASSERT_NE(a.Clip(), nullptr);
    EXPECT_EQ(a.Clip()->name, e.clip);
    EXPECT_FLOAT_EQ(a.Volume(), e.volume);
  }
  // One clip behind the three that share a path.
  EXPECT_EQ(manager->soundEffects().at(SoundEffect::Pop).Clip(),
            manager->soundEffects().at(SoundEffect::WeaponCollect).Clip());

  struct Ui {
    UISound sound;
    const char* clip;
    float volume;
  };
  const Ui uis[] = {{UISound::Button, "Sound/SFX/ButtonChoice", 1.0f},
                    {UISound::Next, "Sound/SFX/Next", 0.2f},
                    {UISound::Previous, "Sound/SFX/Previous", 0.2f},
                    {UISound::CoinSpent, "Sound/SFX/CoinSpent", 0.3f}};
  ASSERT_EQ(manager->uiSounds().size(), std::size(uis));
  for (const Ui& u : uis) {
    SCOPED_TRACE(u.clip);
    EXPECT_EQ(manager->uiSounds().at(u.sound).Clip()->name, u.clip);
    EXPECT_FLOAT_EQ(manager->uiSounds().at(u.sound).Volume(), u.volume);
  }
}

TEST_F(AudioManagerTest, SixSourcesAreMadeInOrderWithTheirSettings) {
  struct Expected {
    Channel channel;
    bool loop;
    const char* clip;  // nullptr: none
    float volume;
  };
  // WingCollected, Flight and WingAdded hold a clip and its base volume from the start; the other
  // three stay without a clip and at volume 1, since what they play brings its own. The 0.85 of
  // Flight holds until its first start, which sets 1.0.
  const Expected expected[] = {
      {Effects, false, nullptr, 1.0f},
      {Flaps, false, nullptr, 1.0f},
      {WingCollected, false, "Sound/SFX/COL_A", 0.6f},
      {Interface, false, nullptr, 1.0f},
      {Flight, true, "Sound/SFX/Flying", 0.85f},
      {WingAdded, false, "Sound/SFX/WeaponAdd", 0.0f},
  };
  // Must stop the test on a mismatch: the channel numbers index this list, and a short one would
  // make the lookups below throw.
  ASSERT_EQ(sources.size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::Message() << "source " << e.channel);
    const engine::AudioSource& s = source(e.channel);
    EXPECT_EQ(s.loop(), e.loop);
    EXPECT_FALSE(s.playOnAwake());
    EXPECT_FLOAT_EQ(s.volume(), e.volume);
    EXPECT_FLOAT_EQ(s.pitch(), 1.0f);
    if (e.clip == nullptr) {
      EXPECT_EQ(s.clip(), nullptr);
    } else {
      ASSERT_NE(s.clip(), nullptr);
      EXPECT_EQ(s.clip()->name, e.clip);
    }
    EXPECT_FALSE(s.isPlaying());
  }
  EXPECT_EQ(backend.playedCount(), 0u);
}

// The expected volume is the catalogue volume times the multiplier: CoinCollect gives 0.4 * 2 =
// 0.8, Flap1 gives 0.34 * 0.5 = 0.17. WingAdd has base volume 0, yet its play still reaches the
// backend and is recorded.
TEST_F(AudioManagerTest, EffectsPlayOnceAtBaseVolumeTimesTheMultiplierAfterSettingThePitch) {
  struct Case {
    bool flap;
    SoundEffect effect;
    float multiplier;
    float pitch;
    const char* clip;
    float volume;
  };
  const Case cases[] = {
      {.flap = false,
       .effect = SoundEffect::Pop,
       .multiplier = 1.0f,
       .pitch = 0.85f,
       .clip = "Sound/SFX/WeaponCollect",
       .volume = 0.55f},
      {.flap = false,
       .effect = SoundEffect::Success,
       .multiplier = 1.0f,
       .pitch = 1.0f,
       .clip = "Sound/SFX/Success",
       .volume = 0.25f},
      {.flap = false,
       .effect = SoundEffect::CoinCollect,
       .multiplier = 2.0f,
       .pitch = 1.0f,
       .clip = "Sound/SFX/CoinPickup",
       .volume = 0.8f},
      {.flap = false,
       .effect = SoundEffect::Roll,
       .multiplier = 1.0f,
       .pitch = 1.2f,
       .clip = "Sound/SFX/WeaponCollect",
       .volume = 0.35f},
      {.flap = false,
       .effect = SoundEffect::WingAdd,
       .multiplier = 1.0f,
       .pitch = 1.0f,
       .clip = "Sound/SFX/WeaponAdd",
       .volume = 0.0f},  // silent
      {.flap = true,
       .effect = SoundEffect::Flap1,
       .multiplier = 0.5f,
       .pitch = 1.1f,
       .clip = "Sound/SFX/Flap1",
       .volume = 0.17f},
      {.flap = true,
       .effect = SoundEffect::Flap2,
       .multiplier = 1.0f,
       .pitch = 0.9f,
       .clip = "Sound/SFX/Flap2",
       .volume = 0.34f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // Empties the record so that entry 0 below belongs to this case and the count of one proves a
    // single play per call.
    backend.ClearPlayed();
    if (c.flap) {
      manager->PlayFlap(c.effect, c.multiplier, c.pitch);
    } else {
      manager->Play(c.effect, c.multiplier, c.pitch);
    }
    // Flaps have a source of their own, so their pitch changes leave the one used by the other
    // effects alone.
    const engine::AudioSource& s = source(c.flap ? Flaps : Effects);
    ASSERT_EQ(backend.played().size(), 1u);
    const auto& p = backend.played()[0];
    EXPECT_EQ(p.source, &s);
    EXPECT_EQ(p.clip, c.clip);
    EXPECT_TRUE(p.oneShot);
    EXPECT_NEAR(p.volume, c.volume, 1e-6f);
    EXPECT_FLOAT_EQ(p.pitch, c.pitch);
    // The pitch stays on the source after the call, which is why each play has to set it again.
    EXPECT_FLOAT_EQ(s.pitch(), c.pitch);
    EXPECT_EQ(s.clip(), nullptr);  // a one-shot never becomes the source's clip
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(AudioManagerTest, AnEffectOverAnEarlierOneLeavesBothSounding) {
  manager->Play(SoundEffect::Success, 1.0f, 1.0f);
  // A quarter of a second is 16 frames, well inside the Success clip, which lasts at least 1.2 s,
  // so the first sound is still going when the second starts.
  Run(0.25);
  manager->Play(SoundEffect::Pop, 1.0f, 0.85f);
  const auto voices = backend.SoundingOn(source(Effects));
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip, "Sound/SFX/Success");
  // A sounding voice keeps the pitch it started with: Success stays at 1.0 although the source has
  // moved to 0.85 by now.
  EXPECT_FLOAT_EQ(voices[0].pitch, 1.0f);
  EXPECT_EQ(voices[1].clip, "Sound/SFX/WeaponCollect");
  EXPECT_FLOAT_EQ(voices[1].pitch, 0.85f);
  EXPECT_FLOAT_EQ(source(Effects).pitch(), 0.85f);  // the new pitch is set on the shared source
}

TEST_F(AudioManagerTest, InterfaceSoundsPlayAtTheirBaseVolumeAndTouchNoPitch) {
  struct Case {
    UISound sound;
    const char* clip;
    float volume;
  };
  const Case cases[] = {{.sound = UISound::Button, .clip = "Sound/SFX/ButtonChoice", .volume = 1.0f},
                        {.sound = UISound::Next, .clip = "Sound/SFX/Next", .volume = 0.2f},
                        {.sound = UISound::Previous, .clip = "Sound/SFX/Previous", .volume = 0.2f},
                        {.sound = UISound::CoinSpent, .clip = "Sound/SFX/CoinSpent", .volume = 0.3f}};
  // Leaves 0.7 on the effects source. If interface sounds went through that source they would be
  // recorded at 0.7 instead of 1.0, and if they reset its pitch the last check in the loop would
  // fail.
  manager->Play(SoundEffect::Pop, 1.0f, 0.7f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    backend.ClearPlayed();
    manager->Play(c.sound);
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_EQ(backend.played()[0].source, &source(Interface));
    EXPECT_EQ(backend.played()[0].clip, c.clip);
    EXPECT_FLOAT_EQ(backend.played()[0].volume, c.volume);
    EXPECT_FLOAT_EQ(backend.played()[0].pitch, 1.0f);
    for (Channel ch : {Flaps, WingCollected, Interface, Flight, WingAdded})
      EXPECT_FLOAT_EQ(source(ch).pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source(Effects).pitch(), 0.7f);
  }
}

TEST_F(AudioManagerTest, WingCollectSoundsAlternateStartingWithBAndIgnoreCallsWhilePlaying) {
  const float pitches[] = {1.0f, 1.1f, 1.2f, 1.3f};
  for (float pitch : pitches) {
    manager->PlayWingCollectedAudio(pitch);
    // An ignored call must not advance the alternation either. If it did, each round would skip A
    // and the four clips would all be B.
    manager->PlayWingCollectedAudio(2.0f);  // still playing: ignored
    // The next round's first call is accepted only once this clip has ended.
    RunUntilQuiet(WingCollected);
  }
  std::vector<std::string> clips;
  for (const auto& p : backend.played()) {
    EXPECT_EQ(p.source, &source(WingCollected));
    // The source keeps the 0.6 it was given at creation; B's own catalogue volume of 0.95 is not
    // used here.
    EXPECT_FLOAT_EQ(p.volume, 0.6f);  // the volume of A, for both
    EXPECT_FALSE(p.oneShot);
    clips.push_back(p.clip);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"Sound/SFX/COL_B", "Sound/SFX/COL_A", "Sound/SFX/COL_B",
                                             "Sound/SFX/COL_A"}));
  ASSERT_EQ(backend.played().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(backend.played()[i].pitch, pitches[i]);
}

TEST_F(AudioManagerTest, FlightLoopStartsAtFullVolumeOnceAndFadesOutOverASecondBeforeStopping) {
  engine::AudioSource& flight = source(Flight);
  manager->StopFlyingAudio();  // not playing: nothing happens
  // A stop without a running loop must not start a fade, which would pull the volume away from its
  // initial 0.85.
  EXPECT_EQ(tweens.activeCount(), 0u);
  EXPECT_FLOAT_EQ(flight.volume(), 0.85f);

  manager->PlayFlyingAudio();
  EXPECT_TRUE(flight.isPlaying());
  EXPECT_FLOAT_EQ(flight.volume(), 1.0f);
  manager->PlayFlyingAudio();  // already playing: nothing happens
  EXPECT_EQ(backend.playedCount(), 1u);
  // The flight clip lasts at most one second, so still playing after three shows that it repeats,
  // and the single voice checked below shows that repeats do not pile up.
  Run(3.0);  // it loops
  EXPECT_TRUE(flight.isPlaying());
  ASSERT_EQ(backend.SoundingOn(flight).size(), 1u);
  EXPECT_FLOAT_EQ(backend.SoundingOn(flight)[0].volume, 1.0f);

  manager->StopFlyingAudio();
  Run(0.5);
  // The fade runs from 1 to 0 over one second, so halfway the volume is 1 minus the eased value of
  // 0.5, whatever curve is the default.
  EXPECT_NEAR(flight.volume(), 1.0f - engine::EaseValue(engine::DefaultEase, 0.5f), 1e-5f);
  EXPECT_TRUE(flight.isPlaying());
  // Such a call does not cancel the fade either: the volume still reaches 0 and the source stops
  // on schedule.
  manager->PlayFlyingAudio();  // still playing while it fades: nothing happens
  EXPECT_EQ(backend.playedCount(), 1u);
  // Makes 31 frames after the earlier 32, so 63 of the 64 in the one-second fade have run and the
  // loop must still be playing. The single frame after it completes the fade and stops the source.
  Run(0.5 - Frame);
  EXPECT_TRUE(flight.isPlaying());
  h.Frames(1);
  EXPECT_FALSE(flight.isPlaying());
  EXPECT_FLOAT_EQ(flight.volume(), 0.0f);

  // The finished fade left the source at volume 0, so a start that did not set the volume again
  // would be silent.
  manager->PlayFlyingAudio();  // a new flight: full volume again
  EXPECT_TRUE(flight.isPlaying());
  EXPECT_FLOAT_EQ(flight.volume(), 1.0f);
  EXPECT_EQ(backend.playedCount(), 2u);
}

// At volume 0 the source still counts as playing until its clip ends, so the guard against
// restarting works as it does for an audible clip.
TEST_F(AudioManagerTest, WingAddedSourcePlaysSilentlyAndIsNotRestartedWhilePlaying) {
  manager->PlayWingAddedAudio();
  EXPECT_TRUE(source(WingAdded).isPlaying());
  manager->PlayWingAddedAudio();
  ASSERT_EQ(backend.played().size(), 1u);
  EXPECT_EQ(backend.played()[0].clip, "Sound/SFX/WeaponAdd");
  EXPECT_FLOAT_EQ(backend.played()[0].volume, 0.0f);
  // Once the clip has run out the next call is accepted, giving the second record.
  RunUntilQuiet(WingAdded);
  manager->PlayWingAddedAudio();
  EXPECT_EQ(backend.played().size(), 2u);
}

TEST_F(AudioManagerTest, ValuesOutsideTheCataloguesAreRefusedByName) {
  // The catalogues hold 17 effects and 4 interface sounds; 17, -1 and 4 are cast values that match
  // no entry in them.
  EXPECT_THROW(manager->Play(static_cast<SoundEffect>(17), 1.0f, 1.0f), engine::KeyNotFound);
  EXPECT_THROW(manager->PlayFlap(static_cast<SoundEffect>(-1), 1.0f, 1.0f), engine::KeyNotFound);
  // Caught by hand because the key inside the error is checked too: it names the enum as well as
  // the number, so the two catalogues can be told apart.
  try {
    manager->Play(static_cast<UISound>(4));
    ADD_FAILURE() << "accepted";
  } catch (const engine::KeyNotFound& e) {
    EXPECT_EQ(e.key(), "UISound 4");
  }
  EXPECT_EQ(backend.playedCount(), 0u);
  EXPECT_FLOAT_EQ(source(Effects).pitch(), 1.0f);
}

TEST(AudioManagerContent, IsRegisteredUnderItsName) {
  RegisterAudioManager();
  const engine::ComponentType* type = engine::ComponentRegistry::Get().Find("AudioManager");
  ASSERT_NE(type, nullptr);
  // The cast gives null if the registered factory builds some other type, so this checks what is
  // created and not just that the name is known.
  EXPECT_NE(dynamic_cast<Managers::AudioManager*>(type->create().get()), nullptr);
}

// A content folder with every clip but one: creation stops at the missing one.
TEST(AudioManagerMissingClip, CreationRaisesTheLoadersErrorAndStopsThere) {
  struct Case {
    const char* missing;
    std::size_t effectsLoaded;  // in loading order, the entries before the missing clip
    std::size_t uiLoaded;
  };
  // The counts follow loading order, which is not the order of the table in the first test:
  // FinishLine is third there but has seven entries loaded before it. WeaponCollect serves three
  // effects and fails at the first of them, after one entry. Previous is an interface clip, so all
  // 17 effects and two interface sounds are in by then.
  const Case cases[] = {
      {.missing = "Sound/SFX/CoinPickup", .effectsLoaded = 0, .uiLoaded = 0},
      {.missing = "Sound/SFX/WeaponCollect", .effectsLoaded = 1, .uiLoaded = 0},
      {.missing = "Sound/SFX/FinishLine", .effectsLoaded = 7, .uiLoaded = 0},
      {.missing = "Sound/SFX/Flap2", .effectsLoaded = 14, .uiLoaded = 0},
      {.missing = "Sound/SFX/Previous", .effectsLoaded = 17, .uiLoaded = 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    testing_support::TempDir dir("audio-missing");
    const std::filesystem::path from = std::filesystem::path(ROLLBRIDGE_CONTENT_DIR) / "Sound/SFX";
    const std::filesystem::path to = std::filesystem::path(dir.path()) / "Sound/SFX";
    std::filesystem::create_directories(to);
    for (const auto& f : std::filesystem::directory_iterator(from)) {
      // Catalogue paths carry no extension, so the file's stem is compared with the last part of
      // the path: a file CoinPickup with any extension matches Sound/SFX/CoinPickup and is left
      // out.
      if (f.path().stem() != std::filesystem::path(c.missing).filename()) std::filesystem::copy(f.path(), to);
    }
    testing_support::Harness h;
    h.engine().EmplaceModule<engine::Content>(dir.path());
    // This object is made directly and not through the scene, and the test calls OnCreate itself,
    // so that the loader's error arrives inside the try block.
    engine::Object holder("AudioManager");
    auto& manager = holder.AddComponent<Managers::AudioManager>();
    try {
      manager.OnCreate();
      ADD_FAILURE() << "created";
    } catch (const engine::FileNotFound& e) {
      // The error carries the catalogue path as it was asked for, without the temporary folder in
      // front.
      EXPECT_EQ(e.path(), c.missing);
      EXPECT_EQ(std::string(e.what()),
                std::string(c.missing) + "...no file found - please check the configuration");
    }
    // Entries loaded before the failure stay in the catalogues; nothing is rolled back.
    EXPECT_EQ(manager.soundEffects().size(), c.effectsLoaded);
    EXPECT_EQ(manager.uiSounds().size(), c.uiLoaded);
    // Sources are made after both catalogues have loaded, so even the last case, with 17 effects
    // in place, has none.
    EXPECT_TRUE(holder.GetComponents<engine::AudioSource>().empty());
    // Without its sources it plays nothing, and says why.
    EXPECT_THROW(manager.Play(UISound::Button), engine::Error);
  }
}

}  // namespace
