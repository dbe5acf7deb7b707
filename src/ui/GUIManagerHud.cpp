// The in-game HUD: the coin counter with its flying coin icons, the floating text, and the in-game
// progress section with the race position label.

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/NumberText.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "ui/GUIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

namespace {

using Managers::SoundEffect;

constexpr const char* FloatingTextName = "CollectedAmountText";
// Seconds from the first amount, or from the latest one added while the text is up, until
// FloatingTextComplete takes the text away.
constexpr float FloatingTextHold = 1.75f;

// The floating text's number without its "+" signs; a fraction reads back as one. Anything else
// counts as 0.
float ReadAmount(std::string text) {
  // std::from_chars accepts no leading plus sign, so "+12.5" could not be parsed as it stands on
  // the label.
  std::erase(text, '+');
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // check is what makes "12abc" count as 0 rather than 12. Empty text fails through the error
  // code.
  if (error != std::errc() || end != text.data() + text.size()) return 0.0f;
  return value;
}

std::string OrdinalSuffix(int position) {
  switch (position) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace

// --- coin counter -----------------------------------------------------------------------------

void GUIManager::InitCollectibleSection() {
  engine::Object& section = Section(_collectibleUi, CollectibleUiObjName);
  // The active flag serves as the shown state. A repeated call must not restart the fades or
  // overwrite a label that may be counting up.
  if (section.activeSelf()) return;
  section.SetActive(true);
  engine::Text& label = CounterLabel();
  label.SetText(std::to_string(CurrentCoinAmount));
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, ImageOn(Section(_collectibleUiBg, "CollectibleBG")), 1.0f, UiNotSpecificAnimDuration);
  FadeTo(tweens, ImageOn(Section(_collectibleUiIcon, "CollectibleIcon")), 1.0f, UiNotSpecificAnimDuration);
  FadeTo(tweens, label, 1.0f, UiNotSpecificAnimDuration);
}

void GUIManager::KillCollectibleSection() {
  engine::Object& section = Section(_collectibleUi, CollectibleUiObjName);
  if (!section.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, ImageOn(Section(_collectibleUiBg, "CollectibleBG")), 0.0f, UiNotSpecificAnimDuration);
  FadeTo(tweens, ImageOn(Section(_collectibleUiIcon, "CollectibleIcon")), 0.0f, UiNotSpecificAnimDuration);
  engine::Handle<engine::Object> h(&section);
  // The three fades last equally long, so the label's alone can switch the section off. The handle
  // covers a section destroyed before the fade ends.
  FadeTo(tweens, CounterLabel(), 0.0f, UiNotSpecificAnimDuration).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
}

// Sets the number outright. A count-up still running is completed first, because its later steps
// would write over the new number. A hidden counter is left alone, since InitCollectibleSection
// writes the label when it shows the section.
void GUIManager::ResetCoinNumerator(int amount) {
  if (!Section(_collectibleUi, CollectibleUiObjName).activeSelf()) return;
  engine::Text& label = CounterLabel();
  Tweens().Complete(label);
  label.SetText(std::to_string(amount));
}

// Runs two animations side by side that are matched only by their timing: the label counts up
// after a pause, while the icons first scatter from the start point and then fly into the counter.
// The icons carry no amount, so losing one in flight does not change the number.
void GUIManager::AddCollectibleToUI(int amountToAdd, float iconSpreadFactor, float animSpeedMultiplier,
                                    bool /*textActive*/, bool centerPlayer, engine::Vec3 fromPosition) {
  engine::Vec3 start = fromPosition;
  // Without a player (none placed yet, or the level already cleared) the icons start from
  // fromPosition.
  if (centerPlayer) {
    if (engine::Object* player = _playerNode.Get())
      start = MainCamera().WorldToScreenPoint(player->transform().position());
  }
  start.y += 100.0f;

  Audio().Play(SoundEffect::CoinCollect, 1.0f, 1.0f);

  engine::Tweens& tweens = Tweens();
  engine::Text& label = CounterLabel();
  // Completing an earlier count puts its final total on the label before it is read. If the label
  // shows 12 on the way from 10 to 15, adding 3 must count from 15 to 18, not from 12 to 15.
  tweens.Complete(label);
  const int from = ReadWholeNumber(label.text());
  // Used both as the pause and as the length of the count. At speed 1 the label waits 0.75 s and
  // ends at 1.5 s; speed 2 halves both. The multiplier divides, so it must be above zero.
  const float legs = 0.75f / animSpeedMultiplier;
  engine::Text* labelPtr = &label;
  // The sum is widened to 64 bits so that a large total cannot overflow int. SetTarget ties the
  // count to the label, which is how Complete(label) here and in ResetCoinNumerator finds it.
  tweens
      .Counter(
          from, static_cast<std::int64_t>(from) + amountToAdd, legs,
          [labelPtr](const std::string& s) { labelPtr->SetText(s); }, false)
      .SetDelay(legs)
      .SetTarget(label);

  // Only the icons are capped: 35 coins send 20 icons, yet the label still counts all 35. With
  // zero or a negative amount the loop is skipped.
  const int icons = std::min(amountToAdd, MaxIconAmount);
  engine::Object& section = Section(_collectibleUi, CollectibleUiObjName);
  engine::Object& hudIcon = Section(_collectibleUiIcon, "CollectibleIcon");
  engine::Random& random = engine().random();
  for (int i = 0; i < icons; ++i) {
    const engine::Vec3 target = hudIcon.transform().position();
    engine::Object& copy = scene().Instantiate(hudIcon, &section, start, hudIcon.transform().rotation());
    copy.transform().SetLocalScale(copy.transform().localScale() * 0.1f);
    // The scatter offset lies between a third of the factor and the whole of it, with its sign:
    // 100 gives about 33 to 100 on each axis, and -200 gives about -200 to -67.
    const float dx = random.Range(iconSpreadFactor, iconSpreadFactor / 3.0f);
    const float dy = random.Range(iconSpreadFactor, iconSpreadFactor / 3.0f);
    // One icon uses the same time for both legs, so at speed 1 it arrives after 0.75 to 1.5 s, the
    // span in which the label is counting.
    const float t = random.Range(0.75f, 0.375f) / animSpeedMultiplier;

    tweens.LocalScale(copy.transform(), 0.85f, t).SetEase(engine::Ease::OutSine);
    const engine::Handle<engine::Object> flying(&copy);
    // The second leg starts from the first one's completion. Each step looks the copy up again
    // through its handle, so a copy destroyed in flight ends the chain quietly.
    tweens.Move(copy.transform(), engine::Vec3(start.x + dx, start.y + dy, start.z), t)
        .SetEase(engine::Ease::OutSine)
        .OnComplete(Bind([flying, target, t, icons](GUIManager& g) {
          engine::Object* c = flying.Get();
          if (c == nullptr) return;
          g.Tweens()
              .Move(c->transform(), target, t)
              .SetEase(engine::Ease::OutSine)
              .OnComplete(g.Bind([flying, icons](GUIManager& g2) {
                // A single coin has only the sound played at the start; from two icons on, each
                // arrival sounds too.
                if (icons >= 2) g2.Audio().Play(SoundEffect::CoinCollect, 1.0f, 1.0f);
                g2.CollectibleUpdatedAnim();
                if (engine::Object* arrived = flying.Get()) g2.scene().Destroy(*arrived);
              }));
        }));
  }
}

// Pops the counter when an icon lands. Arrivals can come closer together than the 0.25 s of a pop,
// so the previous one is completed before the next begins.
void GUIManager::CollectibleUpdatedAnim() {
  engine::Tweens& tweens = Tweens();
  engine::Transform& bg = Section(_collectibleUiBg, "CollectibleBG").transform();
  engine::Transform& icon = Section(_collectibleUiIcon, "CollectibleIcon").transform();
  tweens.Complete(bg);
  tweens.Complete(icon);
  PopFrom(tweens, bg, 1.25f, 0.25f);
  PopFrom(tweens, icon, 1.25f, 0.25f);
}

// --- in-game progress section -----------------------------------------------------------------

void GUIManager::InitLevelProgressSection() {
  engine::Object& section = Section(_levelProgressSectionUi, LevelProgressSectionObjName);
  if (section.activeSelf()) return;
  section.SetActive(true);
  // The end of this fade is the moment the in-game state counts as reached: the guard goes down
  // and the state settles. When the section is already shown, the early return skips both.
  FadeTo(Tweens(), TextAt(section, "RaceTypeLevelText"), 1.0f, 0.55f).OnComplete(Bind([](GUIManager& g) {
    _isTransition = false;
    g.Settle(UIState::InGame);
  }));
}

void GUIManager::KillLevelProgressSection() {
  engine::Object& section = Section(_levelProgressSectionUi, LevelProgressSectionObjName);
  if (!section.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  engine::Handle<engine::Object> h(&section);
  for (engine::Text* text : section.GetComponentsInChildren<engine::Text>()) {
    if (!text->enabled()) continue;
    // Each enabled text's fade switches the section off, and as they last equally long, repeats
    // find it already off. The image fades have no such callback, so the section needs an enabled
    // text to be switched off.
    FadeTo(tweens, *text, 0.0f, UiNotSpecificAnimDuration).OnComplete([h] {
      if (engine::Object* o = h.Get()) o->SetActive(false);
    });
  }
  for (engine::Image* image : section.GetComponentsInChildren<engine::Image>()) {
    if (image->enabled()) FadeTo(tweens, *image, 0.0f, UiNotSpecificAnimDuration);
  }
}

void GUIManager::UpdateRacingPos(int playerPos) {
  engine::Object& section = Section(_levelProgressSectionUi, LevelProgressSectionObjName);
  if (!section.activeSelf()) return;
  const std::string text =
      "<size=55>" + std::to_string(playerPos) + "</size><size=9> </size>" + OrdinalSuffix(playerPos);
  engine::Object& labelObject = Part(section, "RaceTypeLevelText");
  engine::Text& label = TextOn(labelObject);
  // The pop plays only when the position changes, so callers may repeat the same value freely.
  if (label.text() == text) return;
  engine::Tweens& tweens = Tweens();
  tweens.Complete(labelObject.transform());
  PopFrom(tweens, labelObject.transform(), 1.5f, 0.35f);
  label.SetText(text);
}

// --- floating text ----------------------------------------------------------------------------

void GUIManager::AddFloatingText(float amountToAdd, float textAnimDuration, engine::Vec3 textStartPos) {
  engine::Object& labelObject = Part(Section(_collectibleUi, CollectibleUiObjName), FloatingTextName);
  engine::Text& label = TextOn(labelObject);
  engine::Transform& t = labelObject.transform();
  engine::Tweens& tweens = Tweens();
  engine::Timers& timers = engine().timers();

  // While the text is up, it stays in place: the hold time starts again and the amount is summed,
  // so "+5" followed by 2.5 reads "+7.5". Without the cancel, the earlier timer would still end
  // the text too soon.
  if (_floatingTextOnGoing) {
    timers.Cancel(*this, "FloatingTextComplete");
    timers.Invoke(*this, "FloatingTextComplete", FloatingTextHold);
    tweens.Complete(t);
    PopFrom(tweens, t, 1.35f, 0.25f);
    const float sum = ReadAmount(label.text()) + amountToAdd;
    label.SetText("+" + engine::FormatGeneral(sum));
    return;
  }
  const engine::Vec3 p = MainCamera().WorldToScreenPoint(textStartPos);
  timers.Invoke(*this, "FloatingTextComplete", FloatingTextHold);
  tweens.Complete(t);
  PopFrom(tweens, t, 1.35f, 0.25f);
  // The position has to be set before the sequence is built, because the end of the rise is
  // computed from the local position at that moment.
  t.SetPosition(engine::Vec3(p.x + 50.0f, p.y, p.z));
  // The sequence's own target is the label's object, so completing the transform's tweens (the
  // pops) leaves it running.
  tweens.CreateSequence()
      .Append(tweens.LocalMoveY(t, t.localPosition().y + 50.0f, textAnimDuration))
      .Join(FadeTo(tweens, label, 1.0f, textAnimDuration))
      .SetId("FloatIntro")
      .SetTarget(labelObject);
  // From here on, further amounts join this text, until the fade-out in FloatingTextComplete
  // lowers the flag.
  _floatingTextOnGoing = true;
  label.SetText("+" + engine::FormatGeneral(amountToAdd));
}

void GUIManager::FloatingTextComplete() {
  engine::Object& labelObject = Part(Section(_collectibleUi, CollectibleUiObjName), FloatingTextName);
  engine::Transform& t = labelObject.transform();
  engine::Tweens& tweens = Tweens();
  tweens.CreateSequence()
      .Append(FadeTo(tweens, TextOn(labelObject), 0.0f, 0.35f))
      .Join(tweens.LocalMoveY(t, t.localPosition().y + 50.0f, 0.35f))
      .SetId("FloatOutro")
      .SetTarget(labelObject)
      .OnComplete([] { _floatingTextOnGoing = false; });
}

}  // namespace UI
