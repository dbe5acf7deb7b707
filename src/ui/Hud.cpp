/*
 * Drives the in-game HUD: a coin counter that icons fly into, a progress section with the race
 * position label, and a floating amount. Find has to run first, as the other methods reach their
 * elements through the handles it fills. A section's active flag doubles as its shown state, so
 * showing it twice or hiding it when hidden does nothing, and hiding switches the flag off only
 * after a fade. The owner supplies the engine, scene and timers, keeps track of whether the
 * floating text is up, and learns through callbacks when the progress section is shown and the
 * text gone.
 */
#include "ui/Hud.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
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

constexpr float FadeDuration = GUIManager::UiNotSpecificAnimDuration;
constexpr const char* FloatingTextName = "CollectedAmountText";
constexpr float FloatingTextHold = 1.75f;

// The floating text's number without its "+" signs; a fraction reads back as one. Anything else
// counts as 0.
float ReadAmount(std::string text) {
  // The label's own "+" has to go before parsing, since std::from_chars does not take one.
  std::erase(text, '+');
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number. Without the end check, "7x" would read as 7, because
  // from_chars is content with a leading number.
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

// Fills the handles from the elements under safeArea. Part looks up the elements the HUD depends
// on, while the slider search is stored as it comes, so a section without a slider leaves
// levelProgressBar with nothing to return.
void Hud::Find(engine::Object& safeArea, engine::Camera& mainCamera) {
  _mainCamera = &mainCamera;
  engine::Object& progress = Part(safeArea, GUIManager::LevelProgressSectionObjName);
  _levelProgressSectionUi = &progress;
  _levelProgressBar = progress.GetComponentInChildren<engine::Slider>(true);
  engine::Object& collectible = Part(safeArea, GUIManager::CollectibleUiObjName);
  _collectibleUi = &collectible;
  _collectibleUiBg = &Part(collectible, "CollectibleBG");
  _collectibleUiText = &Part(collectible, "CollectibleText");
  _collectibleUiIcon = &Part(collectible, "CollectibleIcon");
}

// Keeps a handle to the player's object rather than its position, so AddCollectibleToUI reads
// where the player is at the time and notices when it is gone.
void Hud::SetPlayer(engine::Transform& player) {
  _playerNode = &player.object();
}

engine::Slider* Hud::levelProgressBar() const {
  return _levelProgressBar.Get();
}

void Hud::SetLevelProgressBar(engine::Slider* slider) {
  _levelProgressBar = slider;
}

engine::Object& Hud::Counter() const {
  return _collectibleUi.Require("coin counter (\"CollectibleSection\") of the interface");
}

engine::Object& Hud::Background() const {
  return _collectibleUiBg.Require("coin counter's \"CollectibleBG\" of the interface");
}

engine::Object& Hud::Icon() const {
  return _collectibleUiIcon.Require("coin counter's \"CollectibleIcon\" of the interface");
}

// Two steps: the label's object comes from its handle, then its text component is looked up on
// each call.
engine::Text& Hud::CounterLabel() const {
  return TextOn(_collectibleUiText.Require("coin counter's \"CollectibleText\" of the interface"));
}

engine::Object& Hud::Progress() const {
  return _levelProgressSectionUi.Require(
      "in-game progress section (\"CurrentLevelProgress\") of the interface");
}

// Not kept in a handle like the other parts, but looked up under the coin counter each time.
engine::Object& Hud::FloatingText() const {
  return Part(Counter(), FloatingTextName);
}

engine::Camera& Hud::MainCamera() const {
  return _mainCamera.Require("Camera on the object tagged \"MainCamera\"");
}

Managers::AudioManager& Hud::Audio() const {
  return audio_.Require("AudioManager on the object tagged \"AudioManager\"");
}

// --- coin counter -----------------------------------------------------------------------------

void Hud::InitCollectibleSection(int coinAmount) {
  engine::Object& section = Counter();
  // An active section is left untouched, so coinAmount takes effect only when the counter is being
  // shown anew.
  if (section.activeSelf()) return;
  section.SetActive(true);
  engine::Text& label = CounterLabel();
  label.SetText(std::to_string(coinAmount));
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, ImageOn(Background()), 1.0f, FadeDuration);
  FadeTo(tweens, ImageOn(Icon()), 1.0f, FadeDuration);
  FadeTo(tweens, label, 1.0f, FadeDuration);
}

void Hud::KillCollectibleSection() {
  engine::Object& section = Counter();
  if (!section.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, ImageOn(Background()), 0.0f, FadeDuration);
  FadeTo(tweens, ImageOn(Icon()), 0.0f, FadeDuration);
  engine::Handle<engine::Object> h(&section);
  // The flag goes off when the label has faded; the background and icon fade for the same time.
  // Until then the section still counts as shown.
  FadeTo(tweens, CounterLabel(), 0.0f, FadeDuration).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
}

void Hud::ResetCoinNumerator(int amount) {
  if (!Counter().activeSelf()) return;
  engine::Text& label = CounterLabel();
  // The running count has to be finished first, or its next step would replace the amount written
  // here.
  Tweens().Complete(label);
  label.SetText(std::to_string(amount));
}

// Starts the label's count and the icons' flights together. Nothing links them except durations
// drawn from the same speed, so the label ends on the right total whatever happens to an icon.
void Hud::AddCollectibleToUI(int amountToAdd, float iconSpreadFactor, float animSpeedMultiplier,
                             bool centerPlayer, engine::Vec3 fromPosition) {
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
  // Without this, coins of an unfinished count would be lost: a label at 42 on its way to 50 is
  // brought to 50 first, and 5 more then lead to 55.
  tweens.Complete(label);
  const int from = ReadWholeNumber(label.text());
  // Pause and count are equally long, matching the icons' two legs. At speed 1.5 each takes 0.5 s
  // and the total is reached after 1 s. The speed must be above zero.
  const float legs = 0.75f / animSpeedMultiplier;
  engine::Text* labelPtr = &label;
  // The addition is done in 64 bits, beyond the reach of an int overflow. The label is set as the
  // target so that Complete(label) can end this count.
  tweens
      .Counter(
          from, static_cast<std::int64_t>(from) + amountToAdd, legs,
          [labelPtr](const std::string& s) { labelPtr->SetText(s); }, false)
      .SetDelay(legs)
      .SetTarget(label);

  // For 8 coins 8 icons fly, and for 50 only 20. An amount of zero or less sends none.
  const int icons = std::min(amountToAdd, GUIManager::MaxIconAmount);
  engine::Object& section = Counter();
  engine::Object& hudIcon = Icon();
  engine::Random& random = owner().engine().random();
  for (int i = 0; i < icons; ++i) {
    const engine::Vec3 target = hudIcon.transform().position();
    engine::Object& copy =
        owner().scene().Instantiate(hudIcon, &section, start, hudIcon.transform().rotation());
    // The copy starts at a tenth of the icon's size and grows during the first leg only.
    copy.transform().SetLocalScale(copy.transform().localScale() * 0.1f);
    // Both axes take the sign of the factor, so the icons scatter to one side: up and right for a
    // positive factor, down and left for a negative one, by at least a third of it.
    const float dx = random.Range(iconSpreadFactor, iconSpreadFactor / 3.0f);
    const float dy = random.Range(iconSpreadFactor, iconSpreadFactor / 3.0f);
    // The slowest icon needs 0.75 s a leg at speed 1 and so lands at 1.5 s, just as the label
    // stops counting; the fastest lands at 0.75 s, as it starts.
    const float t = random.Range(0.75f, 0.375f) / animSpeedMultiplier;

    tweens.LocalScale(copy.transform(), 0.85f, t).SetEase(engine::Ease::OutSine);
    const engine::Handle<engine::Object> flying(&copy);
    // The first leg scatters the icon and its completion starts the second, towards the counter.
    // The handle is checked between the legs because the copy can be destroyed while it flies.
    tweens.Move(copy.transform(), engine::Vec3(start.x + dx, start.y + dy, start.z), t)
        .SetEase(engine::Ease::OutSine)
        .OnComplete(Guarded([this, flying, target, t, icons] {
          engine::Object* c = flying.Get();
          if (c == nullptr) return;
          Tweens()
              .Move(c->transform(), target, t)
              .SetEase(engine::Ease::OutSine)
              .OnComplete(Guarded([this, flying, icons] {
                // The sound at the start is enough for one coin; with more icons, each landing is
                // heard.
                if (icons >= 2) Audio().Play(SoundEffect::CoinCollect, 1.0f, 1.0f);
                CollectibleUpdatedAnim();
                if (engine::Object* arrived = flying.Get()) owner().scene().Destroy(*arrived);
              }));
        }));
  }
}

void Hud::CollectibleUpdatedAnim() {
  engine::Tweens& tweens = Tweens();
  engine::Transform& bg = Background().transform();
  engine::Transform& icon = Icon().transform();
  // Landings may overlap, so a pop still running is brought to its end before a new one starts on
  // the same transform.
  tweens.Complete(bg);
  tweens.Complete(icon);
  PopFrom(tweens, bg, 1.25f, 0.25f);
  PopFrom(tweens, icon, 1.25f, 0.25f);
}

// --- in-game progress section -----------------------------------------------------------------

void Hud::InitLevelProgressSection(Callback onShown) {
  engine::Object& section = Progress();
  if (section.activeSelf()) return;
  section.SetActive(true);
  // onShown runs when this 0.55 s fade ends. It is not called when the section was already shown,
  // so a caller must not count on it in that case.
  FadeTo(Tweens(), TextAt(section, "RaceTypeLevelText"), 1.0f, 0.55f).OnComplete(std::move(onShown));
}

void Hud::KillLevelProgressSection() {
  engine::Object& section = Progress();
  if (!section.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  engine::Handle<engine::Object> h(&section);
  for (engine::Text* text : section.GetComponentsInChildren<engine::Text>()) {
    if (!text->enabled()) continue;
    // The switch-off is attached to the texts alone. They fade equally long, so the first to
    // finish hides the section and the rest change nothing.
    FadeTo(tweens, *text, 0.0f, FadeDuration).OnComplete([h] {
      if (engine::Object* o = h.Get()) o->SetActive(false);
    });
  }
  for (engine::Image* image : section.GetComponentsInChildren<engine::Image>()) {
    if (image->enabled()) FadeTo(tweens, *image, 0.0f, FadeDuration);
  }
}

void Hud::UpdateRacingPos(int playerPos) {
  engine::Object& section = Progress();
  if (!section.activeSelf()) return;
  const std::string text =
      "<size=55>" + std::to_string(playerPos) + "</size><size=9> </size>" + OrdinalSuffix(playerPos);
  engine::Object& labelObject = Part(section, "RaceTypeLevelText");
  engine::Text& label = TextOn(labelObject);
  // An unchanged position returns here, so that repeated calls do not keep the label popping.
  if (label.text() == text) return;
  engine::Tweens& tweens = Tweens();
  tweens.Complete(labelObject.transform());
  PopFrom(tweens, labelObject.transform(), 1.5f, 0.35f);
  label.SetText(text);
}

// --- floating text ----------------------------------------------------------------------------

void Hud::AddFloatingText(float amountToAdd, float textAnimDuration, engine::Vec3 textStartPos,
                          bool textIsUp) {
  engine::Object& labelObject = FloatingText();
  engine::Text& label = TextOn(labelObject);
  engine::Transform& t = labelObject.transform();
  engine::Tweens& tweens = Tweens();
  engine::Timers& timers = owner().engine().timers();

  // textIsUp must be true from the first amount until onGone has run. In that case the hold starts
  // over and the sum is shown: "+10" and 2.5 more give "+12.5".
  if (textIsUp) {
    timers.Cancel(owner(), "FloatingTextComplete");
    timers.Invoke(owner(), "FloatingTextComplete", FloatingTextHold);
    tweens.Complete(t);
    PopFrom(tweens, t, 1.35f, 0.25f);
    const float sum = ReadAmount(label.text()) + amountToAdd;
    label.SetText("+" + engine::FormatGeneral(sum));
    return;
  }
  const engine::Vec3 p = MainCamera().WorldToScreenPoint(textStartPos);
  // The timer belongs to the owner, where the method of this name is found. It runs alongside the
  // rise, not after it.
  timers.Invoke(owner(), "FloatingTextComplete", FloatingTextHold);
  tweens.Complete(t);
  PopFrom(tweens, t, 1.35f, 0.25f);
  // Placed 50 px to the right of the point on screen. This comes before the sequence, whose rise
  // of 50 is measured from the new position.
  t.SetPosition(engine::Vec3(p.x + 50.0f, p.y, p.z));
  // The sequence's own target is the label's object, so completing the transform's tweens (the
  // pops) leaves it running.
  tweens.CreateSequence()
      .Append(tweens.LocalMoveY(t, t.localPosition().y + 50.0f, textAnimDuration))
      .Join(FadeTo(tweens, label, 1.0f, textAnimDuration))
      .SetId("FloatIntro")
      .SetTarget(labelObject);
  label.SetText("+" + engine::FormatGeneral(amountToAdd));
}

// Fades the text out while it rises another 50. onGone runs only when both have ended, which is
// when the caller may treat the text as down.
void Hud::FloatingTextComplete(Callback onGone) {
  engine::Object& labelObject = FloatingText();
  engine::Transform& t = labelObject.transform();
  engine::Tweens& tweens = Tweens();
  tweens.CreateSequence()
      .Append(FadeTo(tweens, TextOn(labelObject), 0.0f, 0.35f))
      .Join(tweens.LocalMoveY(t, t.localPosition().y + 50.0f, 0.35f))
      .SetId("FloatOutro")
      .SetTarget(labelObject)
      .OnComplete(std::move(onGone));
}

}  // namespace UI
