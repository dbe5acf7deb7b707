#pragma once

// Live editing (--watch): a scene or template file edited on disk while the game runs is read
// again, and the fields of its components that changed are given to the running components that
// came from it (and to the loaded templates' prototypes, so that copies placed later carry the
// edit); each running component whose entry changed then gets OnEdited.
//
// Which components came from where is what the loader already writes on each of them (the file
// and the JSON path of its entry, kept by copies); the loader keeps each file's JSON as built, to
// tell what an edit changed. Nothing is kept, and nothing is looked at, unless a watch exists.
//
// An edit is taken in whole or not at all: a file that no longer parses, whose objects a start
// would refuse, or that changes more than components' fields (only a restart applies that) is
// reported as an error of the run, with the file and the line and column or JSON path, and the
// running game stays as it was. A field taken out of an entry keeps the value it has in the
// running game (a component reads only what its entry holds, as at a start); its default comes
// back at the next start. A file nothing running came from is not read at all, nor one that is
// missing or empty when it is looked at (a tool replacing it; its next write is told of again).

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/FileWatcher.h"

namespace engine {

class Component;
class Content;
class Engine;

class ContentWatch {
 public:
  // Starts keeping what `content` builds: make it before the scene loads.
  ContentWatch(Engine& engine, Content& content, std::unique_ptr<FileWatcher> watcher);
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  // Takes in what was written since the last call; the app calls it once a frame, before the frame.
  void Poll();
  // Takes in one file as it stands on disk now.
  void Reread(const std::filesystem::path& file);

  // A line for each edit taken in goes here (standard output unless set).
  void SetOutput(std::ostream* out) { out_ = out; }

 private:
  void ReadEntry(Component& component, const nlohmann::json& entry, const std::string& file,
                 const std::string& path) const;

  Engine& engine_;
  Content& content_;
  std::unique_ptr<FileWatcher> watcher_;
  std::ostream* out_ = nullptr;
};

}  // namespace engine
