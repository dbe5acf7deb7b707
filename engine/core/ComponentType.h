#pragma once

// What the engine knows of each component class: its name in content, which per-frame hooks it
// overrides, how to make and copy one, what it requires beside it, and the operations that can be
// invoked by name.
//
// Requirements: a class that cannot work without others on its object names them,
//   class Door : public engine::Component {
//    public:
//     using RequiredComponents = engine::Requires<Hinge>;
//   };
// and adding one (in code or from content) first adds each of them the object lacks, with its
// defaults, each with its own requirements in turn. A derived class counts for its base, and a
// class inherits its base's requirements. Requirements must not form a cycle.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum HookBits : std::uint32_t {
  HookTick = 1u << 0,
  HookPhysicsStep = 1u << 1,
  HookLateTick = 1u << 2,
  HookContacts = 1u << 3,  // any of the four contact hooks
};

struct ComponentType;

// One class that must stand beside another on its object.
struct ComponentRequirement {
  const ComponentType* type = nullptr;            // what is added when missing
  bool (*satisfies)(const Component&) = nullptr;  // whether a component present already is one
};

struct ComponentType {
  std::string name;
  std::uint32_t hooks = 0;
  // Components of this class care where their object stands (`static constexpr bool WatchesMoves =
  // true;` in the class or a base): objects count them in their subtrees, so that a reader of the
  // moved list can pass over a moved branch that holds none.
  bool watchesMoves = false;
  std::function<std::unique_ptr<Component>()> create;                 // empty when not default-constructible
  std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty when not copyable
  std::vector<ComponentRequirement> requirements;                     // added first, in this order
  std::map<std::string, std::function<void(Component&)>, std::less<>> operations;

  template <class T>
  static ComponentType& Of();

  // Calls the operation registered under `name`; raises KeyNotFound when there is none.
  void Invoke(Component& target, std::string_view name) const;
};

std::string DemangledName(const std::type_info& info);

template <class T>
constexpr std::uint32_t DetectHooks() {
  std::uint32_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnTick), void (Component::*)()>) bits |= HookTick;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) bits |= HookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnLateTick), void (Component::*)()>) bits |= HookLateTick;
  using ContactHook = void (Component::*)(const Contact&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerBegin), ContactHook> ||
                !std::is_same_v<decltype(&T::OnTriggerEnd), ContactHook> ||
                !std::is_same_v<decltype(&T::OnCollisionBegin), ContactHook> ||
                !std::is_same_v<decltype(&T::OnCollisionEnd), ContactHook>)
    bits |= HookContacts;
  return bits;
}

template <class Required>
ComponentRequirement RequirementOn();

template <class... Required>
std::vector<ComponentRequirement> RequirementsOf(Requires<Required...> /*unused*/) {
  return {RequirementOn<Required>()...};
}

template <class T>
ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>);
  static ComponentType* type = [] {
    auto* t = new ComponentType();
    t->name = DemangledName(typeid(T));
    t->hooks = DetectHooks<T>();
    if constexpr (requires { T::WatchesMoves; }) t->watchesMoves = T::WatchesMoves;
    if constexpr (std::is_default_constructible_v<T>) {
      t->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (std::is_copy_constructible_v<T>) {
      t->clone = [](const Component& c) {
        return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
      };
    }
    if constexpr (requires { typename T::RequiredComponents; }) {
      t->requirements = RequirementsOf(typename T::RequiredComponents{});
    }
    return t;
  }();
  return *type;
}

template <class Required>
ComponentRequirement RequirementOn() {
  static_assert(std::is_default_constructible_v<Required>, "a required component is added with its defaults");
  return {&ComponentType::Of<Required>(),
          [](const Component& c) { return dynamic_cast<const Required*>(&c) != nullptr; }};
}

// Component classes by their content name. Modules and the game register their classes once
// at start-up (explicitly: a static library drops self-registering objects nobody references).
class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <class T>
  ComponentType& Register(std::string name) {
    ComponentType& t = ComponentType::Of<T>();
    Add(t, std::move(name));
    return t;
  }
  const ComponentType* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  void Add(ComponentType& type, std::string name);
  std::map<std::string, ComponentType*, std::less<>> types_;
};

// Adds an operation that can be invoked by name on components of class T.
template <class T>
void AddOperation(std::string name, void (T::*method)()) {
  ComponentType::Of<T>().operations[std::move(name)] = [method](Component& c) {
    (static_cast<T&>(c).*method)();
  };
}

}  // namespace engine
