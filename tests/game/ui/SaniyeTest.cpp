// The seconds counter label: one up at once, then one up every second.

#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "support/Harness.h"
#include "ui/Saniye.h"
#include "ui/UiComponents.h"

namespace {

TEST(Saniye, CountsSecondsOnItsLabel) {
  const struct {
    const char* start;
    const char* afterFirstFrame;
    const char* afterTenSeconds;
  } cases[] = {
      {"0", "1", "11"},
      {"41", "42", "52"},
      {"soon", "1", "11"},  // not a whole number: counting starts again from 0
      {"", "1", "11"},
  };
  RegisterUiComponents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    testing_support::Harness h;
    engine::Object& o = h.scene().CreateObject("Seconds");
    engine::Text& label = o.AddComponent<engine::Text>();
    label.SetText(c.start);
    o.AddComponent<Saniye>();
    h.Frames(1);
    EXPECT_EQ(label.text(), c.afterFirstFrame);
    h.RunFor(10.5);  // ten more seconds have come round
    EXPECT_EQ(label.text(), c.afterTenSeconds);
    EXPECT_EQ(h.engine().errors().total(), 0u);
  }
}

}  // namespace
