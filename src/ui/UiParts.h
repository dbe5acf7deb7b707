#pragma once

// Finding the interface's elements by name, with a message naming the element when the canvas
// does not hold it (a crash would say nothing about which element of the scene is missing).

#include <string>
#include <string_view>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace UI {

// "GUIManager/SafeArea/LevelsSection" for messages.
inline std::string PathOf(const engine::Object& object) {
  return *object.PathBelow(nullptr);
}

// The direct child of that name.
inline engine::Object& Part(const engine::Object& parent, std::string_view name) {
  engine::Object* child = parent.FindChild(name);
  if (child == nullptr)
    throw engine::Error("the interface has no \"" + PathOf(parent) + "/" + std::string(name) + "\"");
  return *child;
}

template <class T>
T& On(const engine::Object& object, const char* kind) {
  T* c = object.GetComponent<T>();
  if (c == nullptr) throw engine::Error("the interface element \"" + PathOf(object) + "\" has no " + kind);
  return *c;
}

inline engine::Image& ImageOn(const engine::Object& object) {
  return On<engine::Image>(object, "Image");
}
inline engine::Text& TextOn(const engine::Object& object) {
  return On<engine::Text>(object, "Text");
}
inline engine::Image& ImageAt(const engine::Object& parent, std::string_view name) {
  return ImageOn(Part(parent, name));
}
inline engine::Text& TextAt(const engine::Object& parent, std::string_view name) {
  return TextOn(Part(parent, name));
}

// A label's text read as a whole number; 0 when it is not one (the labels the interface counts
// on hold only what it wrote there).
int ReadWholeNumber(std::string_view text);

}  // namespace UI
