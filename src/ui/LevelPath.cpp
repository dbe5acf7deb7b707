/*
 * Shows and hides the main menu's level path by tweening elements that already exist in the scene.
 * InitLevelsSection works out which chunk of levels holds the given one, dresses the boxes, sets
 * the slider and starts the looping tweens; KillLevelsSection fades it all out and then
 * deactivates the section. LoadSprites and Find have to run before the first showing. The
 * section's active flag is the only record of being shown, and both methods test it first.
 */
#include "ui/LevelPath.h"

#include <cstdint>
#include <string>

#include "common/ResourceLoader.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "ui/GUIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

namespace {

constexpr int LevelCount = GUIManager::LevelCount;
constexpr float LevelsAnimDuration = GUIManager::LevelsAnimDuration;

std::string BoxName(int b) {
  return "LevelBox" + std::to_string(b);
}
std::string KeyName(int b) {
  return "Level" + std::to_string(b) + "KeyIcon";
}

// The label may sit below the box rather than on it, so TextOn would not do; the error names the
// box.
engine::Text& BoxLabel(const engine::Object& box) {
  engine::Text* label = box.GetComponentInChildren<engine::Text>(true);
  if (label == nullptr) throw engine::Error("the interface element \"" + PathOf(box) + "\" has no Text");
  return *label;
}

}  // namespace

void LevelPath::LoadSprites() {
  _levelCompletedSprite = ResourceLoader::LoadSprite("Canvas/levelCompleted");
  _levelNextSprite = ResourceLoader::LoadSprite("Canvas/levelNext");
  _levelCurrentSprite = ResourceLoader::LoadSprite("Canvas/levelCurrent");
}

void LevelPath::Find(engine::Object& safeArea) {
  _levelsSectionUi = &Part(safeArea, GUIManager::LevelsSectionObjName);
}

engine::Object& LevelPath::Root() const {
  return _levelsSectionUi.Require("level path (\"LevelsSection\") of the interface");
}

// False also while a hiding is still fading, because the section stays active until the chest's
// fade in KillLevelsSection completes.
bool LevelPath::InitLevelsSection(int level, Callback onShown) {
  engine::Object& section = Root();
  if (section.activeSelf()) return false;
  engine::Tweens& tweens = Tweens();

  // The 1-based box of the current level: level 7 gives r = 2 and p = 2, level 10 gives r = 0 and
  // so p = 5. With s = 5 for both, the boxes read 6 to 10.
  const int r = level % LevelCount;
  const int p = r != 0 ? r : LevelCount;
  // The chunk's first level less one, 5 * floor((L - 1) / 5), in whole numbers: single precision
  // gave the same up to 2^24 and the wrong chunk past it, and the chunk of the last storable level
  // runs past what an int holds, so the boxes count in 64 bits.
  const std::int64_t s = std::int64_t{LevelCount} * ((std::int64_t{level} - 1) / LevelCount);
  int completed = 0;

  for (int b = 1; b <= LevelCount; ++b) {
    engine::Object& box = Part(section, BoxName(b));
    engine::Image& image = ImageOn(box);
    engine::Text& label = BoxLabel(box);
    const std::int64_t n = s + b;
    label.SetText(std::to_string(n));
    FadeTo(tweens, image, 1.0f, LevelsAnimDuration);
    FadeTo(tweens, label, 1.0f, LevelsAnimDuration);
    // Ends the pulse of an earlier showing.
    tweens.RewindAndKill(box.transform());
    // A box left at 0.85 as completed may now be current or next, so each starts from full size;
    // the pulse below also takes this scale as its start.
    box.transform().SetLocalScale(engine::Vec3(1.0f));
    if (n < level) {
      image.SetSprite(_levelCompletedSprite);
      box.transform().SetLocalScale(engine::Vec3(0.85f));
      ++completed;
    } else if (n > level) {
      image.SetSprite(_levelNextSprite);
    } else {
      image.SetSprite(_levelCurrentSprite);
      tweens.LocalScale(box.transform(), 1.15f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    // Keys appear only from the current box onwards, not on levels already passed. The last box
    // has no key, as its place belongs to the skull.
    if (GUIManager::KeysLevelsActive && b >= p && b % GUIManager::KeyLevelsDivider == 0 && b != LevelCount)
      FadeTo(tweens, ImageAt(section, KeyName(b)), 1.0f, LevelsAnimDuration);
  }
  engine::Object& skull = Part(section, "Level5SkullIcon");
  // The boss level is the current one: its skull pulses.
  if (GUIManager::BossLevelActive && r == 0)
    tweens.LocalScale(skull.transform(), 0.85f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);

  section.SetActive(true);
  FadeTo(tweens, ImageOn(skull), 1.0f, LevelsAnimDuration);

  engine::Object& progress = Part(section, "LevelProgress");
  // Each completed box is worth 20, which fits five boxes only. Level 8 has boxes 6 and 7 behind
  // it and gives 40; the current box is not counted, so the value stops at 80.
  On<engine::Slider>(progress, "Slider").SetValue(static_cast<float>(completed * 20));

  engine::Object& shine = Part(section, "ShineEffect");
  tweens.LocalRotate(shine.transform(), engine::Vec3(0.0f, 0.0f, -360.0f), 5.0f, engine::RotateMode::FullTurn)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
  // onShown hangs on the fade, not on the rotation, whose endless loop would not complete. The
  // boxes' fades have the same length.
  FadeTo(tweens, ImageOn(shine), 1.0f, LevelsAnimDuration).OnComplete(std::move(onShown));

  engine::Handle<engine::Object> bar(&progress);
  engine::Tweens* tw = &tweens;
  // The bar grows in the second half, once the chest is in, from the zero scale that
  // KillLevelsSection leaves. The handle is checked because the bar may be gone by then.
  FadeTo(tweens, ImageAt(section, "ChestIcon"), 1.0f, LevelsAnimDuration / 2.0f).OnComplete([tw, bar] {
    if (engine::Object* o = bar.Get()) tw->LocalScale(o->transform(), 1.0f, LevelsAnimDuration / 2.0f);
  });
  return true;
}

void LevelPath::KillLevelsSection(Callback onSkullOut) {
  engine::Object& section = Root();
  if (!section.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  const float half = LevelsAnimDuration / 2.0f;

  engine::Object& skull = Part(section, "Level5SkullIcon");
  engine::Transform* skullTransform = &skull.transform();
  engine::Tweens* tw = &tweens;
  // The pulse is rewound only when the skull is invisible, so its jump back to the starting scale
  // is not seen. Guarded drops both this and onSkullOut if the controller has died.
  FadeTo(tweens, ImageOn(skull), 0.0f, half)
      .OnComplete(Guarded([tw, skullTransform, then = std::move(onSkullOut)] {
        tw->RewindAndKill(*skullTransform);
        if (then) then();
      }));

  engine::Object& shine = Part(section, "ShineEffect");
  engine::Transform* shineTransform = &shine.transform();
  FadeTo(tweens, ImageOn(shine), 0.0f, half).OnComplete([tw, shineTransform] { tw->Kill(*shineTransform); });

  for (int b = 1; b <= LevelCount; ++b) {
    // Fades every key, shown or not, so each box but the last needs a key icon in the scene.
    if (b != LevelCount) FadeTo(tweens, ImageAt(section, KeyName(b)), 0.0f, half);
    engine::Object& box = Part(section, BoxName(b));
    FadeTo(tweens, ImageOn(box), 0.0f, half);
    FadeTo(tweens, BoxLabel(box), 0.0f, half);
  }
  tweens.LocalScale(Part(section, "LevelProgress").transform(), 0.0f, LevelsAnimDuration / 4.0f);

  engine::Handle<engine::Object> h(&section);
  // The other fades last no longer than this one, so the section can go inactive when it ends. The
  // current box's pulse is not stopped here; the next InitLevelsSection does that.
  FadeTo(tweens, ImageAt(section, "ChestIcon"), 0.0f, half).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
}

}  // namespace UI
