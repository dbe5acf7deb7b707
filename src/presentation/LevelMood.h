#pragma once

// The colour mood of a level, on the root of each level template. A placed level derives most of
// its palette from the main mood colour (auto colourise) and sets the scene's fog and sky; the
// builder colours the roll, ground tiles and walls through the setters, each in a main colour and
// a dim colour at half brightness.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/MaterialPainter.h"

namespace engine {
class Object;
}

namespace Entities {

enum class ColorizeType : int { Shade = 0, Complementary = 1, Saturation = 2, FogConvert = 3 };

class LevelMood : public engine::Component {
 public:
  // Content fields: moodMain, autoColorize, fogActive, fogDistanceEnd, fogDistanceStart,
  // fogColor, skyTopColor, skyBottomColor, platformBottom, platformLine, platformMiddle,
  // platformTop, ground.
  void ReadFields(engine::FieldReader& reader) override;
  void OnCreate() override;

  void SetRoll(engine::Object& roll) const;
  void SetStaticWall(engine::Object& wall, int sectorNo) const;
  void SetCollectibleWall(engine::Object& wall) const;
  void SetGround(engine::Object& ground) const;
  void SetConsumableWall(engine::Object& wall) const;
  engine::Color GetGroundColor() const { return ground; }

  // Property ids of the sky material's two colours.
  static int Color1();
  static int Color2();

  // The palette, readable for tests and tools.
  const engine::Color& mainColor() const { return moodMain; }
  const engine::Color& fog() const { return fogColor; }
  const engine::Color& skyTop() const { return skyTopColor; }
  const engine::Color& skyBottom() const { return skyBottomColor; }
  const engine::Color& bottom() const { return platformBottom; }
  const engine::Color& line() const { return platformLine; }
  const engine::Color& middle() const { return platformMiddle; }
  const engine::Color& top() const { return platformTop; }

  engine::Color AutoColorize(ColorizeType cType, float cPower) const;
  static engine::Color ShadeIt(const engine::Color& colorH, float sPower);

 private:
  // Colours the first `slots` materials of the object's renderer in `main` and its dim colour.
  void Paint(engine::Object& object, std::size_t slots, const engine::Color& main) const;
  // ShadeIt(main, 2), worked out once for each colour of the palette.
  const engine::Color& DimOf(const engine::Color& main) const;

  // Every cell of a kind is painted alike: they share the painted materials the setters keep here,
  // and the dim colours.
  mutable engine::MaterialPainter painter_;
  mutable std::vector<std::pair<engine::Color, engine::Color>> dims_;
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  engine::Color moodMain{0, 0, 0, 0};
  bool autoColorize = true;
  bool fogActive = true;
  float fogDistanceEnd = 400.0f;
  float fogDistanceStart = 75.0f;
  engine::Color fogColor = engine::Color::Black();
  engine::Color skyTopColor = engine::Color::Black();
  engine::Color skyBottomColor = engine::Color::Black();
  engine::Color platformBottom = engine::Color::Black();
  engine::Color platformLine = engine::Color::Black();
  engine::Color platformMiddle = engine::Color::Black();
  engine::Color platformMiddleSet{0, 0, 0, 0};
  engine::Color platformTop = engine::Color::Black();
  engine::Color ground = engine::Color::Grey();
  // NOLINTEND(readability-identifier-naming)
};

}  // namespace Entities
