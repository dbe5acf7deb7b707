/*
 * Loads a folder of design files into a Pack, writes the index that goes with them, and finds a
 * pack's folder from a name or a path. ReadPack lists and sorts the files, parses each one, and
 * only then lets ReadIndex lay the title and the certified figures over the result. Reading and
 * writing check the title with the same function, and both insist that the figures are objects
 * keyed by file name. Problems surface as exceptions, so a caller never gets a half-read pack.
 */
#include "studio/Pack.h"

#include <algorithm>
#include <system_error>

#include "engine/core/RegularFile.h"
#include "engine/storage/OutputFile.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the ending.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A key as a JSON path writes it: '~' and '/' escaped.
std::string PathKey(const std::string& key) {
  std::string out;
  // One pass over the input keeps an escape from being escaped again: "a/b~c" becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// Resolving the path first lets "." yield the real folder's name. If that fails, the path is only
// tidied as text; a path ending in a separator has an empty filename, so its parent is used. A
// root has no name at all and becomes "pack".
std::string PackName(const fs::path& folder) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(folder, ec);
  if (ec) full = folder.lexically_normal();
  if (full.filename().empty()) full = full.parent_path();
  const std::string name = full.filename().string();
  return name.empty() ? std::string("pack") : name;
}

// Expects pack.designs to be filled already, because each entry of the index must match a loaded
// file name. A design the index leaves out keeps its null figures.
void ReadIndex(const fs::path& file, Pack& pack) {
  const std::string name = file.string();
  engine::RegularFile in(file, MaxPackIndexBytes);
  std::string text;
  if (!in.ReadAll(text)) throw engine::ContentError(name, "", in.problem());
  nlohmann::json index;
  try {
    index = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw engine::ContentError(name, "", "invalid JSON: " + engine::ShortenMessage(e.what()));
  }
  if (!index.is_object())
    throw engine::ContentError(name, "", "expected an object with \"title\" and \"designs\"");
  for (const auto& [key, value] : index.items()) {
    if (key == "title") {
      if (!value.is_string()) throw engine::ContentError(name, "/title", "expected a text");
      const std::string title = value.get<std::string>();
      if (std::string problem = DesignHeaderValueProblem(title); !problem.empty())
        throw engine::ContentError(name, "/title", "the title " + problem);
      pack.title = title;
    } else if (key == "designs") {
      if (!value.is_object())
        throw engine::ContentError(name, "/designs", "expected an object keyed by design file name");
      for (auto entry = value.begin(); entry != value.end(); ++entry) {
        const std::string& fileName = entry.key();
        const nlohmann::json& figures = entry.value();
        const std::string at = "/designs/" + PathKey(fileName);
        if (!figures.is_object()) throw engine::ContentError(name, at, "expected an object of figures");
        auto design = std::find_if(pack.designs.begin(), pack.designs.end(),
                                   [&](const PackDesign& d) { return d.fileName == fileName; });
        if (design == pack.designs.end())
          throw engine::ContentError(name, at, "the pack holds no design file of that name");
        design->certified = figures;
      }
    } else {
      throw engine::ContentError(name, "/" + PathKey(key),
                                 "unknown field (pack.json has \"title\" and \"designs\")");
    }
  }
}

}  // namespace

Pack ReadPack(const fs::path& folder) {
  const std::string where = folder.string();
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (!fs::exists(status)) throw engine::FileNotFound(where, where + ": no such pack folder");
  if (!fs::is_directory(status))
    throw engine::Error(where + ": is not a folder (a pack is a folder of design files)");

  Pack pack;
  pack.folder = folder;
  pack.name = PackName(folder);
  // Stands as the title unless the index gives one.
  pack.title = pack.name;
  std::vector<std::string> names;
  bool hasIndex = false;
  // The error_code overloads don't throw: a failure to open or advance ends the loop, and the
  // check of ec after it tells that apart from a normal end.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (name == PackIndexFileName) {
      hasIndex = true;
    } else if (EndsWith(name, DesignFileExtension) && name.size() > DesignFileExtension.size()) {
      // Tested before adding, so a pack of exactly MaxPackDesigns files still loads.
      if (names.size() == MaxPackDesigns) {
        throw engine::Error(where + ": more than " + std::to_string(MaxPackDesigns) +
                            " design files (the most a pack may hold)");
      }
      names.push_back(name);
    }
  }
  if (ec) throw engine::Error(where + ": cannot be read: " + ec.message());
  if (names.empty())
    throw engine::Error(where + ": no design files (*" + std::string(DesignFileExtension) + ") in the pack");
  // Directory order is unspecified, so sorting fixes the order of play. Names compare as text:
  // "10.design" comes before "2.design", while "002.design" comes before "010.design".
  std::sort(names.begin(), names.end());
  pack.designs.reserve(names.size());
  for (const std::string& name : names)
    pack.designs.push_back({name, ReadDesignFile(folder / name), nullptr});
  if (hasIndex) ReadIndex(folder / PackIndexFileName, pack);
  return pack;
}

// Checks the title and all figures before the file is touched. An empty title is left out of the
// index, and null figures give an empty "designs" object, both of which ReadIndex accepts.
void WritePackIndex(const fs::path& folder, const std::string& title,
                    const nlohmann::json& certifiedByFileName) {
  const fs::path file = folder / PackIndexFileName;
  if (!title.empty()) {
    if (std::string problem = DesignHeaderValueProblem(title); !problem.empty())
      throw engine::Error("cannot write " + file.string() + ": the title " + problem);
  }
  if (!certifiedByFileName.is_null() && !certifiedByFileName.is_object())
    throw engine::Error("cannot write " + file.string() +
                        ": the designs' figures are not an object keyed by file name");
  nlohmann::json index = nlohmann::json::object();
  if (!title.empty()) index["title"] = title;
  index["designs"] = nlohmann::json::object();
  if (certifiedByFileName.is_object()) {
    for (const auto& [fileName, figures] : certifiedByFileName.items()) {
      if (!figures.is_object()) {
        throw engine::Error("cannot write " + file.string() + ": the figures of " +
                            engine::QuoteValue(fileName) + " are not an object");
      }
    }
    index["designs"] = certifiedByFileName;
  }
  std::string text;
  try {
    // dump throws on text that is not valid UTF-8, which a file name used as a key can be.
    text = index.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {
    throw engine::Error("cannot write " + file.string() + ": " + engine::ShortenMessage(e.what()));
  }
  if (std::string error = engine::WriteOutputFile(file, text); !error.empty())
    throw engine::Error("cannot write " + file.string() + ": " + error);
}

// A plain name is looked up among the packs under contentDir first, then as a folder relative to
// the working directory. With "mine" in both places, "mine" gives the one under Levels and
// "./mine" the local one, because a slash skips the first lookup.
fs::path FindPack(const std::string& nameOrFolder, const fs::path& contentDir) {
  std::error_code ec;
  const bool plainName = !nameOrFolder.empty() && nameOrFolder.find('/') == std::string::npos &&
                         nameOrFolder != "." && nameOrFolder != "..";
  if (plainName) {
    fs::path shipped = contentDir / "Levels" / nameOrFolder;
    // With ec passed, a path that can't be examined counts as no folder and the search goes on.
    if (fs::is_directory(shipped, ec)) return shipped;
  }
  if (!nameOrFolder.empty() && fs::is_directory(nameOrFolder, ec)) return nameOrFolder;
  const std::string quoted = engine::QuoteValue(nameOrFolder);
  if (plainName) {
    throw engine::FileNotFound(nameOrFolder, "no pack " + quoted + ": neither " +
                                                 (contentDir / "Levels" / nameOrFolder).string() +
                                                 " nor a folder " + quoted + " is there");
  }
  throw engine::FileNotFound(nameOrFolder, "no pack folder " + quoted);
}
