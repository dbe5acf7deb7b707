// The canvas the interface works on: a boot scene whose canvas lacks an element the interface uses
// is refused at start-up with the element named, rather than failing later without a word.

#include <gtest/gtest.h>

#include <string>

#include "game/ui/UiFixture.h"

namespace {

// The object entry at a path of names below the canvas object, in the scene file's JSON.
nlohmann::json* Entry(nlohmann::json& scene, const std::string& path) {
  nlohmann::json* at = nullptr;
  for (auto& o : scene["objects"])
    if (o["name"] == "GUIManager") at = &o;
  std::size_t from = 0;
  while (at != nullptr && from < path.size()) {
    const std::size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    nlohmann::json* next = nullptr;
    for (auto& c : (*at)["children"])
      if (c["name"] == name) next = &c;
    at = next;
    from = slash == std::string::npos ? path.size() : slash + 1;
  }
  return at;
}

TEST(CanvasContract, AMissingElementIsReportedByItsPath) {
  const struct {
    const char* parent;
    const char* child;
    bool dropText;  // keep the element but take its label away
    const char* message;
  } cases[] = {
      {"SafeArea/LevelsSection", "ChestIcon", false,
       "the interface has no \"GUIManager/SafeArea/LevelsSection/ChestIcon\""},
      {"LevelSuccessSection/ButtonRewarded", "EarnedAmountTextButtonRewarded", false,
       "the interface has no "
       "\"GUIManager/LevelSuccessSection/ButtonRewarded/EarnedAmountTextButtonRewarded\""},
      {"LevelFailedSection", "TitleText", true,
       "the interface element \"GUIManager/LevelFailedSection/TitleText\" has no Text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    ui_test::UiScene game({}, [&](nlohmann::json& scene) {
      nlohmann::json* parent = Entry(scene, c.parent);
      ASSERT_NE(parent, nullptr);
      auto& children = (*parent)["children"];
      for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]["name"] != c.child) continue;
        if (c.dropText)
          children[i]["components"].erase(children[i]["components"].size() - 1);
        else
          children.erase(i);
        return;
      }
      FAIL() << "no " << c.child;
    });
    const std::string errors = game.ErrorsText();
    EXPECT_NE(errors.find("GUIManager/GUIManager.OnCreate: " + std::string(c.message)), std::string::npos)
        << errors;
  }
}

}  // namespace
