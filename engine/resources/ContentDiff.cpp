/*
 * Walks two JSON versions of a content file side by side and gathers the paths of the component
 * entries that differ, throwing at the first difference it cannot accept. Control alternates
 * between Fields, which pairs members by key, and List, which pairs elements by index; the
 * callback handed along decides whether an element is descended into or compared as a component.
 * The path grows with each step down and serves both the result and the error message. Paths
 * gathered before a throw are lost with the local vector.
 */
#include "engine/resources/ContentDiff.h"

#include <set>

#include "engine/core/Errors.h"

namespace engine {

namespace {

using nlohmann::json;

// Keeps references to the caller's file name and result vector, so it must not outlive either.
class Diff {
 public:
  Diff(const std::string& file, std::vector<std::string>& changed) : file_(file), changed_(changed) {}

  // The fields of the two objects other than `lists` must be equal; the lists are compared by `each`.
  template <class F>
  void Fields(const json& before, const json& after, const std::string& path,
              const std::set<std::string>& lists, F&& each) {
    if (!before.is_object() || !after.is_object()) {
      if (before != after) NeedsRestart(path);
      return;
    }
    // The union of both key sets catches removed members as well as added ones. It is sorted, so a
    // difference under "children" is met before one in "name".
    std::set<std::string> keys;
    for (auto it = before.begin(); it != before.end(); ++it)
      keys.insert(it.key());
    for (auto it = after.begin(); it != after.end(); ++it)
      keys.insert(it.key());
    for (const std::string& key : keys) {
      const json* b = Member(before, key);
      const json* a = Member(after, key);
      if (lists.count(key) != 0) {
        List(b, a, Join(path, key), each);
      } else if (b == nullptr || a == nullptr || *b != *a) {
        NeedsRestart(Join(path, key));
      }
    }
  }

  void Object(const json& before, const json& after, const std::string& path) {
    Fields(before, after, path, {"components", "children"},
           [this](const std::string& key, const json& b, const json& a, const std::string& at) {
             if (key == "children") {
               Object(b, a, at);
             } else {
               Component(b, a, at);
             }
           });
  }

  void Top(const json& before, const json& after) {
    Fields(before, after, "", {"objects", "root"},
           [this](const std::string& /*key*/, const json& b, const json& a, const std::string& at) {
             Object(b, a, at);
           });
  }

 private:
  static std::string Join(const std::string& path, const std::string& key) {
    std::string joined = path;
    joined += '/';
    joined += key;
    return joined;
  }

  static const json* Member(const json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  [[noreturn]] void NeedsRestart(const std::string& path) const {
    throw ContentError(file_, path,
                       "only the fields of components take effect while the game runs; restart it to see "
                       "this change");
  }

  // `root` holds one object entry; the other lists hold several.
  template <class F>
  void List(const json* before, const json* after, const std::string& path, F&& each) {
    // Fields passes null for the side that lacks the key, so going from no list to an empty one
    // already needs a restart.
    if (before == nullptr || after == nullptr) {
      if (before != after) NeedsRestart(path);
      return;
    }
    // "/objects/0/children" yields "children", which the callback in Object uses to choose between
    // descending and comparing.
    const std::string key = path.substr(path.rfind('/') + 1);
    if (key == "root") {
      each(key, *before, *after, path);
      return;
    }
    // Pairing by index needs equal lengths. Two swapped components of different types pass here
    // and are refused by the type check in Component.
    if (!before->is_array() || !after->is_array() || before->size() != after->size()) NeedsRestart(path);
    for (std::size_t i = 0; i < before->size(); ++i)
      each(key, (*before)[i], (*after)[i], Join(path, std::to_string(i)));
  }

  void Component(const json& before, const json& after, const std::string& path) {
    if (!before.is_object() || !after.is_object()) NeedsRestart(path);
    const json* typeBefore = Member(before, "type");
    const json* typeAfter = Member(after, "type");
    if (typeBefore == nullptr || typeAfter == nullptr || *typeBefore != *typeAfter)
      NeedsRestart(path + "/type");
    // One path per entry, however many of its fields differ; ContentWatch uses it as a JSON
    // pointer to fetch the whole entry.
    if (before != after) changed_.push_back(path);
  }

  const std::string& file_;
  std::vector<std::string>& changed_;
};

}  // namespace

std::vector<std::string> ChangedComponentEntries(const json& before, const json& after,
                                                 const std::string& file) {
  std::vector<std::string> changed;
  Diff(file, changed).Top(before, after);
  return changed;
}

}  // namespace engine
