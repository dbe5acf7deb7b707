/*
 * Reads typed values out of one JSON object and refuses a wrong type or an out-of-range number
 * with a ContentError that names the file and the JSON path. The typed getters go through Lookup,
 * which notes in read_ each key it finds; RefuseUnread, called after them, compares the object's
 * keys with those notes, so a misspelt field is reported instead of ignored. An absent key gives
 * the fallback, an empty list or null, except in GetObject, which requires it. Nested objects get
 * readers with notes of their own. Resource fields are read as paths and loaded through the
 * Content pointer, which may be null.
 */
#include "engine/resources/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Errors.h"
#include "engine/resources/Content.h"

namespace engine {

namespace {

// A number as a refusal shows it: as written for the usual values (0.001, 100000, 2147483647),
// in exponent form for the far ones (1e-38).
std::string NumberText(double v) {
  // The longest "%.10g" result, such as -1.234567891e-308, is 17 characters and a zero byte, so it
  // fits. Ten significant digits are just enough to show 2147483647 in full.
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

const char* KindOf(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    // Signed, unsigned and floating values are separate types in the library, and all of them land
    // here.
    default:
      return "a number";
  }
}
}  // namespace

FieldReader::FieldReader(const nlohmann::json& object, std::string file, std::string path, Content* content)
    : object_(object), file_(std::move(file)), path_(std::move(path)), content_(content) {
  // The lookups below rely on this check: past it, object_ is known to have keys. The message uses
  // file_ and path_ because the parameters have already been moved from.
  if (!object_.is_object())
    throw ContentError(file_, path_, std::string("expected an object, found ") + KindOf(object_));
  read_.reserve(object_.size());
}

// Does not note the key as read: a field that is only tested with this is still refused by
// RefuseUnread.
bool FieldReader::Has(std::string_view key) const {
  return object_.contains(key);
}

std::string FieldReader::PathOf(std::string_view key) const {
  return path_ + "/" + std::string(key);
}

// Always throws, which is why callers carry on after it without a return.
void FieldReader::Fail(std::string_view key, const std::string& problem) const {
  throw ContentError(file_, PathOf(key), problem);
}

const nlohmann::json* FieldReader::Lookup(std::string_view key) {
  const auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  // The address of the key inside object_ is kept, not a copy of its text, so object_ must not be
  // changed while the reader is in use. Reading a key twice notes it twice, which does no harm to
  // the search in RefuseUnread.
  read_.push_back(&it.key());
  return &*it;
}

const nlohmann::json& FieldReader::Field(std::string_view key) {
  if (const nlohmann::json* v = Lookup(key)) return *v;
  return object_.at(std::string(key));  // raises as before
}

float FieldReader::NumberAt(const nlohmann::json& v, std::string_view key, const char* what) const {
  if (!v.is_number()) Fail(key, std::string("expected ") + what + ", found " + KindOf(v));
  const double d = v.get<double>();
  // Tested before the cast, since converting a double beyond float's range is undefined. Written
  // as a negated <= so that a NaN, for which every comparison is false, is refused too.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    Fail(key, "the number " + NumberText(d) + " is out of range (a float holds at most 3.4e38 either way)");
  return static_cast<float>(d);
}

void FieldReader::CheckRange(std::string_view key, double value, const FieldRange& range) const {
  // Both bounds are allowed values, and the negated form refuses NaN.
  if (!(value >= range.min && value <= range.max)) {
    Fail(key, std::string("expected ") + range.what + " from " + NumberText(range.min) + " to " +
                  NumberText(range.max) + ", found " + NumberText(value));
  }
}

float FieldReader::GetFloat(std::string_view key, float fallback, const FieldRange& range) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  const float v = NumberAt(*found, key, "a number");
  // With a maximum of 1, for example, 1.00000001 is refused although it would round to 1.0f. The
  // fallback returned above is not checked against the range.
  CheckRange(key, found->get<double>(), range);  // as written, not as rounded to a float
  return v;
}

int FieldReader::GetInt(std::string_view key, int fallback, const FieldRange& range) {
  // Tested first so that a fallback outside the range is still returned as it is; only a value
  // from the file reaches CheckRange.
  if (!Has(key)) return fallback;
  const int v = GetInt(key, fallback);
  CheckRange(key, v, range);
  return v;
}

Vec3 FieldReader::GetVec3(std::string_view key, Vec3 fallback, const FieldRange& range) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  float f[3];
  // A short array leaves part of f unset, so the count has to be checked before f is used.
  if (NumbersIn(*found, key, f, 3) != 3) Fail(key, "expected [x, y, z]");
  for (const auto& e : *found)
    CheckRange(key, e.get<double>(), range);
  return {f[0], f[1], f[2]};
}

float FieldReader::GetFloat(std::string_view key, float fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  return NumberAt(*found, key, "a number");
}

int FieldReader::GetInt(std::string_view key, int fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  const auto& v = *found;
  // Goes by the stored type, not the value: 3 is taken, while 3.0 is stored as a float and
  // refused.
  if (!v.is_number_integer()) Fail(key, std::string("expected a whole number, found ") + KindOf(v));
  const auto n = v.get<long long>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    Fail(key, "the number is out of range");
  return static_cast<int>(n);
}

bool FieldReader::GetBool(std::string_view key, bool fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  const auto& v = *found;
  if (!v.is_boolean()) Fail(key, std::string("expected true or false, found ") + KindOf(v));
  return v.get<bool>();
}

std::string FieldReader::GetString(std::string_view key, std::string fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  const auto& v = *found;
  if (!v.is_string()) Fail(key, std::string("expected a string, found ") + KindOf(v));
  return v.get<std::string>();
}

// An absent key and an empty array both give an empty result; a caller that must tell them apart
// has to ask Has.
std::vector<float> FieldReader::GetFloats(std::string_view key) {
  std::vector<float> out;
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return out;
  const auto& v = *found;
  if (!v.is_array()) Fail(key, std::string("expected an array of numbers, found ") + KindOf(v));
  for (const auto& e : v)
    out.push_back(NumberAt(e, key, "an array of numbers"));
  return out;
}

// Writes at most `capacity` numbers but checks and counts the whole array, so that callers can
// refuse a wrong length: [1, 2, 3, 4] read for a Vec3 fills three floats and returns 4.
std::size_t FieldReader::NumbersIn(const nlohmann::json& v, std::string_view key, float* out,
                                   std::size_t capacity) const {
  if (!v.is_array()) Fail(key, std::string("expected an array of numbers, found ") + KindOf(v));
  std::size_t n = 0;
  for (const auto& e : v) {
    const float f = NumberAt(e, key, "an array of numbers");
    if (n < capacity) out[n] = f;
    ++n;
  }
  return n;
}

Vec2 FieldReader::GetVec2(std::string_view key, Vec2 fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  float f[2];
  if (NumbersIn(*found, key, f, 2) != 2) Fail(key, "expected [x, y]");
  return {f[0], f[1]};
}

Vec3 FieldReader::GetVec3(std::string_view key, Vec3 fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  float f[3];
  if (NumbersIn(*found, key, f, 3) != 3) Fail(key, "expected [x, y, z]");
  return {f[0], f[1], f[2]};
}

Color FieldReader::GetColor(std::string_view key, Color fallback) {
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return fallback;
  float f[4];
  const std::size_t n = NumbersIn(*found, key, f, 4);
  if (n != 3 && n != 4) Fail(key, "expected [r, g, b] or [r, g, b, a]");
  // Three numbers mean an opaque colour: [1, 0, 0] gives alpha 1. f[3] is read only when the array
  // filled it.
  return {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
}

std::vector<std::string> FieldReader::GetStrings(std::string_view key) {
  std::vector<std::string> out;
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return out;
  const auto& v = *found;
  if (!v.is_array()) Fail(key, std::string("expected an array of strings, found ") + KindOf(v));
  for (const auto& e : v) {
    if (!e.is_string()) Fail(key, "expected an array of strings");
    out.push_back(e.get<std::string>());
  }
  return out;
}

namespace {
// Loads the resource whose path the field holds. Callers test Has first, so an absent key gives
// them null even where there is no Content, while a present one without Content is an error.
template <class F>
auto Resolve(FieldReader& r, std::string_view key, F&& load) {
  if (r.content() == nullptr) r.Fail(key, "resources cannot be loaded here");
  const std::string path = r.GetString(key);
  try {
    return load(*r.content(), path);
  } catch (const ContentError&) {
    // Already carries a file and path of its own, perhaps inside the resource being loaded, so it
    // passes unchanged; other engine errors are given this field's place below.
    throw;
  } catch (const Error& e) {
    r.Fail(key, e.what());
  }
}
}  // namespace

std::shared_ptr<const Material> FieldReader::GetMaterial(std::string_view key) {
  if (!Has(key)) return nullptr;
  return Resolve(*this, key, [](Content& c, const std::string& p) { return c.LoadMaterial(p); });
}

// Results keep the order of the paths in the array, repeats included, and the first path that
// fails to load ends the whole read.
std::vector<std::shared_ptr<const Material>> FieldReader::GetMaterials(std::string_view key) {
  std::vector<std::shared_ptr<const Material>> out;
  if (!Has(key)) return out;
  if (content_ == nullptr) Fail(key, "resources cannot be loaded here");
  for (const auto& path : GetStrings(key)) {
    try {
      out.push_back(content_->LoadMaterial(path));
    } catch (const ContentError&) {
      throw;
    } catch (const Error& e) {
      Fail(key, e.what());
    }
  }
  return out;
}

std::shared_ptr<const Sprite> FieldReader::GetSprite(std::string_view key) {
  if (!Has(key)) return nullptr;
  return Resolve(*this, key, [](Content& c, const std::string& p) { return c.LoadSprite(p); });
}

std::shared_ptr<const SoundClip> FieldReader::GetSound(std::string_view key) {
  if (!Has(key)) return nullptr;
  return Resolve(*this, key, [](Content& c, const std::string& p) { return c.LoadSound(p); });
}

std::shared_ptr<const Template> FieldReader::GetTemplate(std::string_view key) {
  if (!Has(key)) return nullptr;
  return Resolve(*this, key, [](Content& c, const std::string& p) { return c.LoadTemplate(p); });
}

FieldReader FieldReader::GetObject(std::string_view key) {
  if (!Has(key)) Fail(key, "missing");
  const auto& v = Field(key);
  // The parent notes only the key itself as read, so the caller must call RefuseUnread on the
  // returned reader to have the nested fields checked.
  return FieldReader(v, file_, PathOf(key), content_);
}

std::vector<FieldReader> FieldReader::GetObjects(std::string_view key) {
  std::vector<FieldReader> out;
  const nlohmann::json* found = Lookup(key);
  if (found == nullptr) return out;
  const auto& v = *found;
  if (!v.is_array()) Fail(key, std::string("expected an array of objects, found ") + KindOf(v));
  out.reserve(v.size());
  // Elements are named by index: the third entry of "parts" gets a path ending in "/parts/2", and
  // the constructor uses it to refuse an element that is not an object.
  const std::string prefix = PathOf(key) + "/";
  for (std::size_t i = 0; i < v.size(); ++i)
    out.emplace_back(v[i], file_, prefix + std::to_string(i), content_);
  return out;
}

// Counts as a read, but leaves checking the value's type to the caller. Null means the key is
// absent; a JSON null in the file gives a pointer to that value.
const nlohmann::json* FieldReader::GetRaw(std::string_view key) {
  return Lookup(key);
}

void FieldReader::RefuseUnread(std::initializer_list<std::string_view> ignored) const {
  // Sorted once, so that an object of thousands of fields is checked in n log n.
  std::vector<const std::string*> read = read_;
  // Sorted by address, not by text; std::less gives pointers a total order, which the built-in <
  // does not promise for unrelated objects.
  std::sort(read.begin(), read.end(), std::less<>());
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    const std::string& k = it.key();
    // Matches by identity: &k is the same address Lookup noted for this key. If "speed" was read
    // and the file also holds "sped", the latter's address is not found and, unless it is in
    // `ignored`, it is refused.
    if (std::binary_search(read.begin(), read.end(), &k, std::less<>())) continue;
    bool skip = false;
    for (auto i : ignored)
      skip |= (i == k);
    if (!skip) Fail(k, "unknown field");
  }
}

}  // namespace engine
