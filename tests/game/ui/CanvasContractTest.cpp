// The scene the interface works on: a boot scene whose canvas lacks an element the interface uses,
// or that lacks one of the interface's collaborators, is refused at start-up with the element or
// the collaborator named, rather than failing later without a word.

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

TEST(CanvasContract, AMissingCollaboratorIsReportedByItsTagAndType) {
  const struct {
    const char* tag;
    bool dropObject;  // else keep the object but take its components away
    const char* message;
  } cases[] = {
      {"AudioManager", true,
       "GUIManager/GUIManager.OnCreate: no active object tagged \"AudioManager\" in the scene (looked for "
       "its "
       "AudioManager)"},
      {"MainCamera", false, "GUIManager/GUIManager.OnCreate: the object tagged \"MainCamera\" has no Camera"},
      {"SceneManager", false,
       "GUIManager/GUIManager.OnStart: the object tagged \"SceneManager\" has no GameplayManager"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    ui_test::UiScene game({}, [&](nlohmann::json& scene) {
      auto& objects = scene["objects"];
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].value("tag", "") != c.tag) continue;
        if (c.dropObject)
          objects.erase(i);
        else
          objects[i]["components"] = nlohmann::json::array();
        return;
      }
      FAIL() << "no object tagged " << c.tag;
    });
    const std::string errors = game.ErrorsText();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}

}  // namespace
