#pragma once

// Callbacks without a return value, run in the order they were added: a button's clicks, a
// slider's value changes.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
 public:
  using Listener = std::function<void(Args...)>;

  Listeners() = default;
  // Listeners belong to the element they were added to: a placed copy starts without any.
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) = delete;

  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t count() const { return listeners_.size(); }

  // Runs over a copy, so that a listener may add or remove listeners without harm.
  void Invoke(Args... args) const {
    const std::vector<Listener> now = listeners_;
    for (const Listener& l : now)
      l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
