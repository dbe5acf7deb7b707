#include "engine/resources/ContentWatch.h"

#include <iostream>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "engine/resources/ContentDiff.h"
#include "engine/resources/FieldReader.h"

namespace engine {

ContentWatch::ContentWatch(Engine& engine, Content& content, std::unique_ptr<FileWatcher> watcher)
    : engine_(engine), content_(content), watcher_(std::move(watcher)) {
  content_.KeepBuiltFiles(true);
}

void ContentWatch::Poll() {
  if (!watcher_) return;
  FileWatcher::Changes changes = watcher_->TakeChanges();
  if (!changes.stopped.empty()) engine_.Report(nullptr, "watch", changes.stopped);
  if (changes.overflowed) {
    // Notices were lost: any file the game runs from may have changed, and reading one that did
    // not costs nothing but the reading.
    changes.files.clear();
    for (const auto& [name, built] : content_.builtFiles())
      changes.files.push_back(built.file);
  }
  for (const auto& file : changes.files)
    Reread(file);
}

void ContentWatch::ReadEntry(Component& component, const nlohmann::json& entry, const std::string& file,
                             const std::string& path) const {
  FieldReader r(entry, file, path, &content_);
  const std::string typeName = r.GetString("type");
  const bool hasEnabled = r.Has("enabled");
  const bool enabled = r.GetBool("enabled", component.enabled());
  Content::ReadComponentFields(component, r, typeName);
  r.RefuseUnread();
  // Last, so that a component enabled by the edit starts from its new fields.
  if (hasEnabled) component.SetEnabled(enabled);
}

void ContentWatch::Reread(const std::filesystem::path& file) {
  const std::string name = content_.DisplayName(file);
  const Content::BuiltFile* built = content_.FindBuiltFile(name);
  if (built == nullptr) return;  // nothing the game runs came from it
  // A file being replaced: some tools empty it, or remove it, before they write it again (the
  // build's copy of content/ does both), and the write that follows is told of in its turn.
  std::error_code ec;
  if (const auto size = std::filesystem::file_size(file, ec); ec || size == 0) return;
  try {
    nlohmann::json after = content_.ReadJsonFile(file);
    if (after == built->json) return;
    // What a start would refuse is refused here, with the same message.
    content_.CheckBuild(after, name);
    const std::vector<std::string> changed = ChangedComponentEntries(built->json, after, name);
    const std::set<std::string> edited(changed.begin(), changed.end());

    struct Target {
      Component* component;
      bool running;  // in the scene, not a template's prototype
    };
    std::vector<Target> targets;
    const auto collect = [&](Object& root, bool running) {
      root.ForEachInTree([&](Object& o) {
        if (o.isDestroyed()) return;
        for (const auto& c : o.components()) {
          const ContentSource* s = c->source();
          if (s != nullptr && !c->isDestroyed() && s->file == name && edited.count(s->path) != 0)
            targets.push_back({c.get(), running});
        }
      });
    };
    for (Object* root : engine_.scene().roots())
      collect(*root, true);
    content_.ForEachTemplateRoot([&](Object& root) { collect(root, false); });

    const auto entryOf = [&](const Component& c) -> const nlohmann::json& {
      return after.at(nlohmann::json::json_pointer(c.source()->path));
    };
    // Tried on copies first, so that a component's refusal leaves every one as it was.
    for (const Target& t : targets) {
      const ComponentType& type = t.component->type();
      std::unique_ptr<Component> trial = type.clone ? type.clone(*t.component) : nullptr;
      if (trial == nullptr && type.create) trial = type.create();
      if (trial != nullptr) ReadEntry(*trial, entryOf(*t.component), name, t.component->source()->path);
    }
    for (const Target& t : targets) {
      if (!t.component->isDestroyed())
        ReadEntry(*t.component, entryOf(*t.component), name, t.component->source()->path);
    }
    std::size_t running = 0;
    for (const Target& t : targets) {
      if (!t.running) continue;
      ++running;
      engine_.scene().NotifyEdited(*t.component);
    }
    content_.SetBuiltJson(name, std::move(after));
    std::ostream& out = out_ != nullptr ? *out_ : std::cout;
    out << "watch: " << name << ": " << changed.size() << " component entr"
        << (changed.size() == 1 ? "y" : "ies") << " edited, " << running << " running component"
        << (running == 1 ? "" : "s") << " updated" << std::endl;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    engine_.Report(nullptr, "watch", std::string(e.what()) + " (the game goes on as it was)");
  }
}

}  // namespace engine
