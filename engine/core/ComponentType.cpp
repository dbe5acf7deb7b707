/*
 * Holds the registry of component classes by content name, and runs named operations on a
 * component.
 */
#include "engine/core/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

std::string DemangledName(const std::type_info& info) {
  int status = 0;
  char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && raw) ? raw : info.name();
  // __cxa_demangle allocates with malloc, so the buffer is freed here after its text was copied;
  // free accepts null.
  std::free(raw);
  // Keep the class name alone: "engine::RigidBody" reads as "RigidBody".
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void ComponentType::Invoke(Component& target, std::string_view opName) const {
  auto it = operations.find(opName);
  if (it == operations.end()) throw KeyNotFound(name + "." + std::string(opName));
  it->second(target);
}

ComponentRegistry& ComponentRegistry::Get() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static ComponentRegistry* registry = new ComponentRegistry();
  return *registry;
}

void ComponentRegistry::Add(ComponentType& type, std::string name) {
  // Replaces the demangled name set by Of, and must copy before the move below empties the string.
  type.name = name;
  types_[std::move(name)] = &type;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [n, t] : types_)
    names.push_back(n);
  return names;
}

}  // namespace engine
