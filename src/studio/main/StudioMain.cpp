// rollbridge-studio: the level studio's commands (docs/levels.md).

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "studio/Studio.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The content folder beside the program, as the game finds its own.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  const std::filesystem::path content =
      (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "content";
  return RunStudio(args, content, std::cout, std::cerr);
}
