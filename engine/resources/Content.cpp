/*
 * Turns a resource path into a file below the root folder, and that file into an object tree,
 * material, sprite, sound clip or text. A load looks in its kind's cache, where there is one, and
 * otherwise goes through Locate, which opens the file and checks its kind. Templates and scenes
 * then go through Build, which calls itself for children and goes back to the template loader for
 * placed templates, so loading one file may load others. A Budget and a depth passed down bound
 * each build. A resource enters its cache only once complete, so a failed load can be tried again.
 */
#include "engine/resources/Content.h"

#include <algorithm>
#include <new>

#include "engine/core/ComponentType.h"
#include "engine/core/Errors.h"
#include "engine/core/RegularFile.h"
#include "engine/resources/Assets.h"
#include "engine/resources/ContentJson.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

// Resource paths come from content files; they must not reach outside the content folder.
bool IsSafeResourcePath(std::string_view path) {
  // Joining root_ with a path that starts with a slash would give that path alone, without the
  // root. A NUL would cut the name short where Locate passes it on as a C string, losing the
  // extension too.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "Prefabs/" the second round starts at
  // 8, the size, and finds an empty part. "a//b" and "a/../b" are refused as well, while "a..b" is
  // an ordinary name.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// A plain path reads as itself; a huge or binary one is quoted short, so the message stays one line.
[[noreturn]] void Missing(std::string_view path) {
  throw FileNotFound(std::string(path), ShownName(path) + Content::MissingSuffix);
}

// A name the system cannot even look up (a part longer than a file name may be) is not there.
bool IsRegularFile(const std::filesystem::path& file) {
  // The overload taking an error code returns false on failure instead of throwing, so a lookup
  // error counts as no file.
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

Content::Content(std::filesystem::path root) : root_(std::move(root)), rootText_(root_.native()) {
  // An empty root stays empty: adding a slash would turn names relative to the working directory
  // into absolute ones.
  if (!rootText_.empty() && rootText_.back() != '/') rootText_ += '/';
  // A resource's name is its path below the root, so the part before it is the same for all of them.
  const std::filesystem::path base = root_.parent_path();
  if (!base.empty()) {
    // The prefix is found by naming a made-up file: for the root "/game/content" the probe is
    // "content/x", which leaves "content/". NameOf then only has to join strings.
    const std::string probe = DisplayName(root_ / "x");
    if (!probe.empty() && probe.back() == 'x') namePrefix_ = probe.substr(0, probe.size() - 1);
  }
}

// `stem` is the length of rootText_, so the cut leaves the path below the root with its extension.
// `file` must therefore start with rootText_, as the names Locate builds do.
std::string Content::NameOf(const std::string& file, std::size_t stem) const {
  if (namePrefix_) return *namePrefix_ + file.substr(stem);
  return DisplayName(file);
}

std::string Content::DisplayName(const std::filesystem::path& file) const {
  // Content files are named below the root, so the name is worked out on the path alone, without
  // asking the file system to resolve every part of it.
  const std::filesystem::path base = root_.parent_path();
  if (!base.empty()) {
    auto rel = file.lexically_normal().lexically_relative(base.lexically_normal());
    // An empty result means the two paths cannot be compared by spelling, and a leading ".." that
    // the file lies outside the base; both go on to the file system below.
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
  }
  std::error_code ec;
  auto rel = std::filesystem::relative(file, base, ec);
  return ec || rel.empty() ? file.string() : rel.string();
}

const char* Content::KindName(Kind k) {
  // With no default case, compilers that check switches over enums can warn when a new Kind is not
  // named here.
  switch (k) {
    case Kind::Template:
      return "template";
    case Kind::Material:
      return "material";
    case Kind::Scene:
      return "scene";
    case Kind::Sprite:
      return "sprite";
    case Kind::Sound:
      return "sound clip";
    case Kind::Text:
      return "text";
  }
  return "resource";
}

std::string Content::ReadFileText(const std::filesystem::path& file) const {
  RegularFile in(file, MaxFileBytes);
  // Only a missing file becomes FileNotFound. Any other trouble in opening it is left to ReadText,
  // which raises it as a ContentError with the file's own account of the problem.
  if (in.status() == RegularFile::Status::Missing)
    throw FileNotFound(file.string(), DisplayName(file) + ": cannot be opened");
  return ReadText(in, DisplayName(file));
}

std::string Content::ReadText(RegularFile& in, const std::string& name) {
  std::string text;
  if (!in.ReadAll(text)) throw ContentError(name, "", in.problem());
  return text;
}

nlohmann::json Content::ParseJson(const std::string& text, const std::string& name) const {
  try {
    return ParseContentJson(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(name, "", "invalid JSON: " + ShortenMessage(e.what()));
  }
}

nlohmann::json Content::ReadJson(const std::filesystem::path& file) const {
  // Read whole, then parsed: the parser is several times faster over memory than over a stream.
  return ParseJson(ReadFileText(file), DisplayName(file));
}

bool Content::Exists(std::string_view path) const {
  if (!IsSafeResourcePath(path)) return false;
  // The same extensions Locate tries, but nothing is opened or parsed: a file with broken JSON
  // exists here and still raises when loaded.
  for (const char* ext : {".json", ".png", ".wav", ".txt"}) {
    if (IsRegularFile(root_ / (std::string(path) + ext))) return true;
  }
  return false;
}

Content::Found Content::Locate(std::string_view path, Kind wanted) const {
  if (!IsSafeResourcePath(path)) Missing(path);
  // Each name is tried by opening it: one call for a name that is not there, and the file found is
  // open already for reading.
  struct Candidate {
    const char* ext;
    std::optional<Kind> kind;  // none: a JSON file, whose "kind" field tells
  };
  // The order decides between files of the same name, since the first one found settles the kind.
  // With both "Door.json" and "Door.png" there, LoadSprite("Door") never reaches the image and
  // raises for the JSON file.
  static constexpr Candidate Candidates[] = {
      {".json", std::nullopt}, {".png", Kind::Sprite}, {".wav", Kind::Sound}, {".txt", Kind::Text}};
  std::string file = rootText_;
  file += path;
  const std::size_t stem = rootText_.size();
  const std::size_t bare = file.size();
  for (const Candidate& c : Candidates) {
    // Cuts off the extension tried before, so "Door.json" is "Door" again before ".png" is added.
    file.resize(bare);
    file += c.ext;
    auto in = std::make_unique<RegularFile>(file.c_str(), MaxFileBytes);
    const RegularFile::Status status = in->status();
    // A folder, a named pipe or a device under the name is not looked at; nor is a name the
    // system cannot even look up (a part longer than a file name may be).
    if (status == RegularFile::Status::Missing || status == RegularFile::Status::NotRegular) continue;
    if (status == RegularFile::Status::Failed && !IsRegularFile(file)) continue;
    Found f{.file = file, .name = NameOf(file, stem), .kind = Kind::Text, .json = {}, .in = nullptr};
    if (c.kind) {
      f.kind = *c.kind;
      // A file of another kind skips this check, so the caller hears of the wrong kind below
      // rather than of a file that could not be opened.
      if (f.kind == wanted && !in->open()) throw ContentError(f.name, "", in->problem());
      f.in = std::move(in);
    } else {
      // The kind of a JSON file is known only after parsing, so one that cannot be read or parsed
      // raises ContentError whichever kind was asked for.
      if (!in->open()) throw ContentError(f.name, "", in->problem());
      f.json = ParseJson(ReadText(*in, f.name), f.name);
      const nlohmann::json& j = f.json;
      // JSON that is not an object gets the end iterator, which leaves `k` null and leads to the
      // same "/kind" error as a missing or non-string field.
      const auto kind = j.is_object() ? j.find("kind") : j.end();
      const std::string* k =
          kind != j.end() && kind->is_string() ? kind->get_ptr<const std::string*>() : nullptr;
      if (k != nullptr && *k == "template") {
        f.kind = Kind::Template;
      } else if (k != nullptr && *k == "material") {
        f.kind = Kind::Material;
      } else if (k != nullptr && *k == "scene") {
        f.kind = Kind::Scene;
      } else {
        throw ContentError(f.name, "/kind", "expected \"template\", \"material\" or \"scene\"");
      }
    }
    if (f.kind != wanted) {
      throw InvalidCast(ShownName(path) + " is a " + KindName(f.kind) + ", not a " + KindName(wanted));
    }
    return f;
  }
  Missing(path);
}

void Content::ReadComponentFields(Component& component, FieldReader& entry, const std::string& typeName) {
  // The handlers go from special to general: a ContentError passes unchanged, and running out of
  // memory is not blamed on the content, though bad_alloc is a std::exception too.
  try {
    component.ReadFields(entry);
  } catch (const ContentError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    // A component's own check (a setter's range, a value of the wrong kind) still names where.
    throw ContentError(entry.file(), entry.path(),
                       typeName + " refused its fields: " + ShortenMessage(e.what()));
  }
}

std::unique_ptr<Object> Content::BuildObject(const nlohmann::json& entry, const std::string& file,
                                             const std::string& jsonPath) {
  Budget budget;
  int height = 0;
  return Build(entry, file, jsonPath, 1, budget, height);
}

// Builds one object entry and everything below it. `budget` runs on through the whole file, while
// `height` is set anew for each call. Each field has to be asked for before RefuseUnread at the
// end, so a new field must be read above that call.
std::unique_ptr<Object> Content::Build(const nlohmann::json& entry, const std::string& file,
                                       const std::string& jsonPath, int depth, Budget& budget, int& height) {
  FieldReader r(entry, file, jsonPath, this);
  // Bounded before anything is built: building goes down the tree one call a level.
  if (depth > MaxDepth) {
    throw ContentError(
        file, jsonPath,
        "objects nest more than " + std::to_string(MaxDepth) +
            " levels deep (the most a template or scene may, counting the templates that place it)");
  }
  std::unique_ptr<Object> obj;
  std::size_t count = 1;
  height = 1;
  if (r.Has("template")) {
    const std::string path = r.GetString("template");
    std::shared_ptr<const Template> nested;
    try {
      // The depth goes along so that a template built for the first time here is held to the
      // levels left at this place. Errors that are not ContentErrors, such as the limit on
      // templates loading one another, get this file and field added.
      nested = LoadTemplateAt(path, depth);
    } catch (const ContentError&) {
      throw;
    } catch (const Error& e) {
      r.Fail("template", e.what());
    }
    // A cached template is not built again, so its levels are checked here. The root takes the
    // current level, hence the - 1: at depth 30 a template of height 3 reaches level 32 and fits,
    // one of height 4 reaches 33 and is refused.
    if (depth - 1 + nested->height() > MaxDepth) {
      r.Fail("template", "the template " + QuoteValue(path) + " is " + std::to_string(nested->height()) +
                             " levels deep, which takes the objects here past " + std::to_string(MaxDepth) +
                             " levels (the most a template or scene may)");
    }
    // Checked before cloning, so no oversized tree is made. With 9,990 objects spent, a template
    // of 10 still fits and one of 11 does not.
    if (budget.objects + nested->objectCount() > MaxObjects) {
      r.Fail("template", "the template " + QuoteValue(path) + " expands to " +
                             std::to_string(nested->objectCount()) + " objects, which takes this file past " +
                             std::to_string(MaxObjects) +
                             " objects (the most a template or scene may expand to)");
    }
    // The cached template is shared by all its placements, so the overrides below are applied to a
    // clone.
    obj = nested->root().Clone();
    count = nested->objectCount();
    height = nested->height();
  } else {
    if (budget.objects + 1 > MaxObjects) {
      throw ContentError(file, jsonPath,
                         "this file expands to more than " + std::to_string(MaxObjects) +
                             " objects (the most a template or scene may)");
    }
    obj = std::make_unique<Object>("Object");
  }
  // Spent before the children are built, so they see the new total. Each placement pays in full: a
  // template of 3 objects placed twice costs 6.
  budget.objects += count;
  // The defaults here and below are the object's present values, so a field left out keeps what
  // the template set, or what a new object starts with.
  obj->SetName(r.GetString("name", obj->name()));
  if (r.Has("tag")) obj->SetTag(r.GetString("tag"));
  obj->SetActive(r.GetBool("active", obj->activeSelf()));
  Transform& t = obj->transform();
  // Rotation is guarded by Has because the file holds angles and the object a quaternion: an
  // absent field keeps the quaternion as it is, without a trip through angles.
  t.SetLocal(r.GetVec3("position", t.localPosition(), ContentRanges::Coordinate),
             r.Has("rotation") ? EulerToQuat(r.GetVec3("rotation", Vec3(0), ContentRanges::Angle))
                               : t.localRotation(),
             r.GetVec3("scale", t.localScale(), ContentRanges::Scale));

  for (FieldReader& c : r.GetObjects("components")) {
    if (!c.Has("type")) c.Fail("type", "missing: every component names its type");
    const std::string typeName = c.GetString("type");
    const ComponentType* type = ComponentRegistry::Get().Find(typeName);
    // A type registered without a create function is refused like an unknown one, as calling the
    // empty function would fail.
    if (type == nullptr || !type->create) c.Fail("type", "unknown component type " + QuoteValue(typeName));
    std::unique_ptr<Component> component = type->create();
    component->SetEnabled(c.GetBool("enabled", true));
    ReadComponentFields(*component, c, typeName);
    // Comes after ReadComponentFields, because only then has the component asked for the fields it
    // knows.
    c.RefuseUnread();
    component->SetSource(std::make_shared<const ContentSource>(ContentSource{file, c.path()}));
    obj->AddComponent(std::move(component), *type);
  }
  const std::vector<FieldReader> children = r.GetObjects("children");
  // Build takes plain JSON, not a reader, so the raw array is walked beside the checked readers,
  // index for index. It is looked up only when there are children, since at() throws on a missing
  // key.
  const nlohmann::json* rawChildren = children.empty() ? nullptr : &entry.at("children");
  for (std::size_t i = 0; i < children.size(); ++i) {
    int below = 0;
    obj->AddDetachedChild(Build((*rawChildren)[i], file, children[i].path(), depth + 1, budget, below));
    // The tallest child counts, plus this object's own level: a new object with children of
    // heights 1 and 3 goes from 1 to 2 to 4. For a placed template the clone's height is the
    // starting point.
    height = std::max(height, below + 1);
  }
  r.RefuseUnread();
  return obj;
}

std::shared_ptr<const Template> Content::LoadTemplate(std::string_view path) {
  return LoadTemplateAt(path, 1);
}

std::shared_ptr<const Template> Content::LoadTemplateAt(std::string_view path, int depth) {
  // A cached template is returned whatever the depth; Build compares its height with the levels
  // left.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  const Found f = Locate(path, Kind::Template);
  // A template is cached only after it is built, so one that places itself, directly or through
  // others, comes back here while its path is still on the list. If A places B and B places A, the
  // second request for A raises.
  for (const auto& loading : loadingTemplates_) {
    if (loading == path) throw ContentError(f.name, "", "the template contains itself");
  }
  // Each template loading another is a call deeper; the one that asked names where.
  if (loadingTemplates_.size() >= static_cast<std::size_t>(MaxDepth)) {
    throw Error("templates load one another more than " + std::to_string(MaxDepth) + " deep here");
  }
  const std::string& name = f.name;
  loadingTemplates_.emplace_back(path);
  std::unique_ptr<Object> root;
  Budget budget;
  int height = 0;
  try {
    root = BuildTemplateRoot(f.json, name, depth, budget, height);
  } catch (...) {
    // Without this, a later try at the same path would find it on the list and report that the
    // template contains itself.
    loadingTemplates_.pop_back();
    throw;
  }
  loadingTemplates_.pop_back();
  // The budget was new for this file, so its total is the size of the whole tree, nested templates
  // included. That is what later placements are charged.
  auto t = std::make_shared<Template>(std::string(path), std::move(root), height, budget.objects);
  templates_.emplace(std::string(path), t);
  if (keepBuilt_) builtFiles_[name] = BuiltFile{f.file, f.json};
  return t;
}

std::unique_ptr<Object> Content::BuildTemplateRoot(const nlohmann::json& j, const std::string& name,
                                                   int depth, Budget& budget, int& height) {
  if (!j.contains("root")) throw ContentError(name, "/root", "missing: a template holds one root object");
  std::unique_ptr<Object> root = Build(j.at("root"), name, "/root", depth, budget, height);
  // The top level is read after the tree is built, so a problem inside the root is raised before
  // one about extra top-level fields. The values are dropped; the calls only mark the fields as
  // read.
  FieldReader top(j, name, "", this);
  top.GetString("kind");
  top.GetRaw("root");
  top.RefuseUnread();
  return root;
}

std::shared_ptr<const Material> Content::LoadMaterial(std::string_view path) {
  if (auto it = materials_.find(path); it != materials_.end()) return it->second;
  const Found f = Locate(path, Kind::Material);
  const nlohmann::json& j = f.json;
  const std::string& name = f.name;
  FieldReader r(j, name, "", this);
  r.GetString("kind");
  auto m = std::make_shared<Material>(std::string(path), r.GetString("shader", "Lit"));
  if (const nlohmann::json* colors = r.GetRaw("colors")) {
    if (!colors->is_object()) r.Fail("colors", "expected an object of property names to colours");
    FieldReader cr(*colors, name, "/colors", this);
    // Property names are free, so they are taken from the raw object, and each value is then
    // fetched through the reader, which knows the JSON path. The default is not used, as every key
    // asked for is there.
    for (auto it = colors->begin(); it != colors->end(); ++it)
      m->SetColor(it.key(), cr.GetColor(it.key(), Color()));
  }
  if (const nlohmann::json* floats = r.GetRaw("floats")) {
    if (!floats->is_object()) r.Fail("floats", "expected an object of property names to numbers");
    FieldReader fr(*floats, name, "/floats", this);
    for (auto it = floats->begin(); it != floats->end(); ++it)
      m->SetFloat(it.key(), fr.GetFloat(it.key(), 0.0f));
  }
  m->SetTexture(r.GetSprite("texture"));
  r.RefuseUnread();
  materials_.emplace(std::string(path), m);
  return m;
}

std::shared_ptr<const Sprite> Content::LoadSprite(std::string_view path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  const Found f = Locate(path, Kind::Sprite);
  // Only the start of the image need be read through the open file; `f.file` is kept for reading
  // the pixels later, so the file must still be there when they are first asked for.
  auto s = std::make_shared<Sprite>(DeferredPng(*f.in, f.file, f.name));
  s->name = std::string(path);
  sprites_.emplace(std::string(path), s);
  return s;
}

std::shared_ptr<const SoundClip> Content::LoadSound(std::string_view path) {
  if (auto it = sounds_.find(path); it != sounds_.end()) return it->second;
  const Found f = Locate(path, Kind::Sound);
  // A bad header or chunk raises now, at load, while the samples stay in the file until first use.
  auto s = std::make_shared<SoundClip>(DeferredWav(*f.in, f.file, f.name));
  s->name = std::string(path);
  sounds_.emplace(std::string(path), s);
  return s;
}

std::string Content::LoadText(std::string_view path) {
  // Text is not cached: each call reads the file again and sees its present contents.
  const Found f = Locate(path, Kind::Text);
  return ReadText(*f.in, f.name);
}

std::vector<std::unique_ptr<Object>> Content::LoadScene(std::string_view path) {
  const Found f = Locate(path, Kind::Scene);
  const std::string& name = f.name;
  // Scenes are not cached either, so each call builds new objects that belong to the caller. The
  // templates they place do come from the cache.
  std::vector<std::unique_ptr<Object>> roots = BuildSceneObjects(f.json, name);
  if (keepBuilt_) builtFiles_[name] = BuiltFile{f.file, f.json};
  return roots;
}

std::vector<std::unique_ptr<Object>> Content::BuildSceneObjects(const nlohmann::json& j,
                                                                const std::string& name) {
  FieldReader r(j, name, "", this);
  r.GetString("kind");
  std::vector<std::unique_ptr<Object>> roots;
  const std::vector<FieldReader> entries = r.GetObjects("objects");  // checks the shape
  Budget budget;                                                     // for the whole scene
  for (std::size_t i = 0; i < entries.size(); ++i) {
    int height = 0;
    // Each root starts again at level 1, but all draw on one budget: after a root of 6,000
    // objects, a second of 4,001 is refused.
    roots.push_back(Build(j.at("objects")[i], name, entries[i].path(), 1, budget, height));
  }
  r.RefuseUnread();
  return roots;
}

const Content::BuiltFile* Content::FindBuiltFile(std::string_view name) const {
  // The pointer leads into the map and stays valid as other files are added, but loading the same
  // file again or SetBuiltJson changes the entry it points to.
  const auto it = builtFiles_.find(name);
  return it == builtFiles_.end() ? nullptr : &it->second;
}

void Content::SetBuiltJson(std::string_view name, nlohmann::json json) {
  // A name that is not kept is ignored, so this never adds an entry.
  if (auto it = builtFiles_.find(name); it != builtFiles_.end()) it->second.json = std::move(json);
}

// The objects built are dropped at once and the checked JSON is not kept, but templates it places
// are loaded as usual and stay in the cache.
void Content::CheckBuild(const nlohmann::json& json, const std::string& name) {
  // contains() must come first: on a const json, operator[] with a missing key is undefined
  // behaviour. Anything without a string kind becomes "" and ends in the error below, as a
  // material does.
  const std::string kind = json.is_object() && json.contains("kind") && json["kind"].is_string()
                               ? json["kind"].get<std::string>()
                               : "";
  if (kind == "scene") {
    BuildSceneObjects(json, name);
  } else if (kind == "template") {
    Budget budget;
    int height = 0;
    BuildTemplateRoot(json, name, 1, budget, height);
  } else {
    throw ContentError(name, "/kind", "expected \"template\" or \"scene\"");
  }
}

}  // namespace engine
