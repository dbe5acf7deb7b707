#pragma once

// A pack: a folder of design files (*.design), played in the order of their file names, with an
// optional pack.json beside them:
//
//   {"title": "Tutorial", "designs": {"01-first-roll.design": {...}, ...}}
//
// "title" names the pack (default: the folder's name); "designs" holds, per design file, the
// figures a tool certified for it, which the pack carries without looking into them. Other files
// of the folder, and files whose names start with '.', are not designs and are left alone.
//
// A pack is read whole or not at all: a design that cannot be read, a pack.json that is not what
// it should be, or a folder without designs raises an error naming the file (and its line and
// column, or its JSON path).

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "studio/DesignFile.h"

struct PackDesign {
  std::string fileName;
  DesignFile design;
  nlohmann::json certified;  // this design's entry in pack.json; null when it has none
};

struct Pack {
  std::string name;  // the folder's name: it keeps the pack's progress apart from others'
  std::filesystem::path folder;
  std::string title;
  std::vector<PackDesign> designs;  // in file-name order
};

inline constexpr const char* PackIndexFileName = "pack.json";
// The most designs a pack may hold, and the largest pack.json.
inline constexpr std::size_t MaxPackDesigns = 10000;
inline constexpr std::uint64_t MaxPackIndexBytes = std::uint64_t{16} << 20;

// Reads the pack in `folder`. A folder that is not there raises engine::FileNotFound; a design
// that cannot be read DesignError; a bad pack.json engine::ContentError; an empty folder
// engine::Error.
Pack ReadPack(const std::filesystem::path& folder);

// Writes pack.json whole (a temporary renamed over it once complete): the title (left out when
// empty) and, under "designs", each design file's certified figures. The same arguments give the
// same bytes. Raises engine::Error when it cannot be written, or when the title is not one a
// design's header could carry.
void WritePackIndex(const std::filesystem::path& folder, const std::string& title,
                    const nlohmann::json& certifiedByFileName);

// The folder --pack names: `nameOrFolder` is a pack under <content>/Levels when one of that name
// is there, else a folder. Raises engine::FileNotFound, naming both places, when neither is.
std::filesystem::path FindPack(const std::string& nameOrFolder, const std::filesystem::path& contentDir);
