/*
 * Opens one library at most once, under a mutex, and looks up symbols in it, keeping a text for
 * the latest failure that why() hands out as a copy.
 */
#include "engine/core/desktop/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

void* SharedLibrary::Find(const char* symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Set before dlopen, so a failed open is not repeated.
  if (!tried_) {
    tried_ = true;
    // Local: the library's symbols never stand in for the program's own forwarders.
    handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* e = dlerror();
      why_ = std::string(file_) + " cannot be opened: " + (e != nullptr ? e : "unknown error");
    }
  }
  if (handle_ == nullptr) return nullptr;
  dlerror();
  void* found = dlsym(handle_, symbol);
  if (found == nullptr) why_ = std::string(file_) + " has no " + symbol;
  return found;
}

std::string SharedLibrary::why() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return why_;
}

}  // namespace engine
