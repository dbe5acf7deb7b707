/*
 * Gives storage tests a folder of their own, with small helpers to read and write files, list
 * names and split text. A TempFolder owns its directory from construction to destruction; the free
 * functions keep no state.
 */
#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace storage_test {

class TempFolder {
 public:
  TempFolder() {
    static int count = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("rollbridge-storage-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    // An earlier process with the same id may have been killed before its cleanup; removing what
    // it left ensures an empty start.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a filesystem error from throwing out of the destructor, which
    // would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// File names in the folder that start with prefix, sorted.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                                  const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the start; an empty prefix matches
    // every name.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newlines, and a final one adds no empty line: "a\n\nb\n" gives "a", "" and
  // "b".
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace storage_test
