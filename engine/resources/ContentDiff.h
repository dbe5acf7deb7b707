#pragma once

// What changed between two versions of a scene or template file, as far as a running game can
// take it in: the fields of components. Everything else (an object or component added, removed
// or moved, a component's type, an object's name, tag, active flag, transform or template, the
// file's kind) only a restart applies.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The JSON paths of the component entries ("/objects/0/components/2") whose contents differ.
// Raises ContentError at the first difference anywhere else, saying that a restart
// is needed; `file` names the file in messages.
std::vector<std::string> ChangedComponentEntries(const nlohmann::json& before, const nlohmann::json& after,
                                                 const std::string& file);

}  // namespace engine
