/*
 * Carries out the studio's command line. RunStudio takes leading --content options, picks the
 * command by its word and gives Plan, Generate or DrawPicture a cursor over the remaining
 * arguments. Plan and DrawPicture turn names into StudioDesign values, where a non-empty problem
 * means the grid must not be used. Plan certifies each design, may play it in the game, and
 * gathers failures instead of stopping at the first; Generate plays its whole pack before it
 * writes a file and writes the index last. Errors that end a command travel as exceptions to
 * RunStudio, which turns them into messages and exit codes.
 */
#include "studio/Studio.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/Options.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/storage/OutputFile.h"
#include "studio/Certificate.h"
#include "studio/DesignFile.h"
#include "studio/Generator.h"
#include "studio/Pack.h"
#include "studio/Picture.h"
#include "studio/RealRunVerifier.h"
#include "studio/StudioDesigns.h"

namespace {

namespace fs = std::filesystem;
using engine::FormatGrouped;
using engine::UsageError;

constexpr const char* Usage =
    "usage: rollbridge-studio [--content DIR] COMMAND ...\n"
    "  plan [--json] [--verify] [--builtin] [FILE|PACK]...\n"
    "        certify designs: the best run, the fewest swipes for it, the dead ends; --verify plays\n"
    "        each plan in the real game, headless; --builtin adds the five built-in designs\n"
    "  generate --count N --seed S --out DIR [--title TEXT]\n"
    "        write a pack of N certified and verified designs, the same bytes for the same seed\n"
    "  picture DESIGN... [--mood M] [--cell PIXELS] --out PNG\n"
    "        a top-down picture of designs side by side in their levels' colours, the best run drawn\n"
    "        on each; a DESIGN is a design file, builtin:N, or PACK:N (the Nth design of a pack)\n";

// Two decimals below 10 ms, one from there on: 3.14159 gives "3.14 ms" and 42.06 gives "42.1 ms".
// The precision is chosen before rounding, so 9.999 still shows as "10.00 ms".
std::string Milliseconds(double ms) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(ms < 10.0 ? 2 : 1) << ms << " ms";
  return s.str();
}

// The arguments after the command, taken one at a time.
class Arguments {
 public:
  // Keeps a reference to the vector, not a copy, so the caller's arguments must outlive this
  // object.
  Arguments(const std::vector<std::string>& args, std::size_t from) : args_(args), at_(from) {}
  bool done() const { return at_ >= args_.size(); }
  // Does not check the end: callers test done() first.
  const std::string& Next() { return args_[at_++]; }
  // The value of `option`; a missing one, or one that is another option, is a usage error.
  std::string Value(const std::string& option) {
    // Only a leading "--" counts as another option, so a value such as "-5" passes here and is
    // left to the option's own parser.
    if (done() || args_[at_].rfind("--", 0) == 0) throw UsageError(option + " needs a value");
    return Next();
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t at_;
};

// What Plan works out for one design. `verification` has meaning only when `verified` is true,
// which says that the plan was played, not that it won.
struct Checked {
  Certificate certificate;
  bool verified = false;
  Verification verification;
  // What differs from the figures its pack records.
  std::vector<std::string> differences;
};

// Compares the two objects in both directions and words one line for each key that disagrees. A
// key k recorded as 22 and now 21 gives "k is recorded as 22 but certified as 21".
std::vector<std::string> Differences(const nlohmann::json& recorded, const nlohmann::json& now) {
  std::vector<std::string> out;
  // Designs that did not come from a pack have null here, and having no record is not a
  // difference.
  if (!recorded.is_object()) return out;
  for (const auto& [key, value] : recorded.items()) {
    if (!now.contains(key)) {
      out.push_back(key + " is recorded but not certified");
    } else if (now[key] != value) {
      out.push_back(key + " is recorded as " + value.dump() + " but certified as " + now[key].dump());
    }
  }
  // Keys present on both sides were settled by the first loop, so this one looks only for new keys
  // and no key is reported twice.
  for (const auto& [key, value] : now.items()) {
    if (!recorded.contains(key)) out.push_back(key + " (" + value.dump() + ") is not recorded");
  }
  return out;
}

void PrintText(std::ostream& out, const StudioDesign& d, const Checked& c) {
  const Certificate& cert = c.certificate;
  const AutoplayPlan& plan = cert.plan;
  const CourseAnalysis& a = cert.analysis;
  out << d.name;
  // The title is escaped here because it comes as the design file gives it; the name was already
  // made printable when the design was read.
  if (!d.title.empty() && d.title != d.name) out << " \"" << engine::EscapeText(d.title) << "\"";
  out << " (" << d.grid.rows() << " x " << d.grid.columns() << ")\n";
  if (plan.won) {
    out << "  winnable: yes, " << plan.bonusWalls << " bonus walls paying " << plan.coins << " coins in "
        << plan.swipes.size() << " swipes ("
        << (plan.proven ? "proven best" : "not proven best: the search ran out") << ")\n";
    out << "  swipes: " << SwipeWords(plan.swipes) << "\n";
    out << "  spare material: " << cert.spareMaterial() << "\n";
  } else {
    out << "  winnable: no ("
        << (plan.proven ? "no run reaches a bonus wall" : "none found: the search ran out") << ")\n";
  }
  // A walk stopped at its limit has not seen every state, so its count is marked "at least".
  out << "  dead ends: " << FormatGrouped(static_cast<std::int64_t>(a.deadEnds))
      << (a.complete ? "" : " at least") << " of " << FormatGrouped(static_cast<std::int64_t>(a.states))
      << " reachable states (" << FormatGrouped(static_cast<std::int64_t>(a.losingStates))
      << " that lose bonus walls)";
  if (!a.intoDeadEnd.empty()) {
    out << "; the shortest way into one: " << SwipeWords(a.intoDeadEnd) << " (" << a.intoDeadEnd.size()
        << (a.intoDeadEnd.size() == 1 ? " swipe" : " swipes") << "), to row " << a.deadEndCell.row
        << ", column " << a.deadEndCell.column;
  }
  out << "\n";
  if (plan.won) {
    out << "  wrong turns on the best route: " << a.wrongTurns << " (" << a.deadlyTurns
        << " into a dead end); difficulty " << cert.Difficulty() << "\n";
  }
  out << "  searched: " << FormatGrouped(static_cast<std::int64_t>(plan.statesSearched))
      << " states by the planner in " << Milliseconds(cert.planMilliseconds) << ", "
      << FormatGrouped(static_cast<std::int64_t>(a.states)) << " by the dead-end walk in "
      << Milliseconds(cert.analysisMilliseconds) << (a.complete ? "" : " (stopped at its limit)") << "\n";
  if (c.verified) {
    if (c.verification.ok) {
      out << "  verified: the game won with " << c.verification.bonusWalls << " bonus walls and paid "
          << c.verification.coinsPaid << " coins (" << c.verification.frames << " frames)\n";
    } else {
      out << "  NOT VERIFIED: " << c.verification.failure << "\n";
    }
  }
  // With no record the line is left out altogether, so that "as certified" appears only after a
  // real comparison.
  if (d.recorded.is_object()) {
    if (c.differences.empty()) {
      out << "  recorded figures: as certified\n";
    } else {
      for (const std::string& diff : c.differences)
        out << "  RECORDED FIGURES DIFFER: " << diff << "\n";
    }
  }
}

// A null `c` stands for a design that was never certified: the object then ends after its problem,
// and the grid and figures are not touched.
nlohmann::json ToJson(const StudioDesign& d, const Checked* c) {
  nlohmann::json j;
  j["name"] = d.name;
  j["title"] = engine::EscapeText(d.title);
  j["mood"] = d.mood;
  if (c == nullptr) {
    j["problem"] = d.problem;
    return j;
  }
  j["rows"] = d.grid.rows();
  j["columns"] = d.grid.columns();
  j["certified"] = c->certificate.Certified();
  j["planMilliseconds"] = c->certificate.planMilliseconds;
  j["analysisMilliseconds"] = c->certificate.analysisMilliseconds;
  // The cell means something only when a way into a dead end was found; otherwise the key is
  // absent.
  if (!c->certificate.analysis.intoDeadEnd.empty()) {
    j["deadEndCell"] = {c->certificate.analysis.deadEndCell.row, c->certificate.analysis.deadEndCell.column};
  }
  if (c->verified) {
    j["verified"] = {{"ok", c->verification.ok},
                     {"failure", c->verification.failure},
                     {"bonusWalls", c->verification.bonusWalls},
                     {"coinsPaid", c->verification.coinsPaid},
                     {"frames", c->verification.frames}};
  }
  // An empty array means that the record matched; a missing key means that there was no record to
  // match.
  if (d.recorded.is_object()) j["recordedDiffer"] = c->differences;
  return j;
}

// Each design is taken through certifying, playing, comparing and printing before the next.
// Whatever goes wrong with one is added to `failed`, which alone decides the exit code, so a bad
// design does not hide the results of those after it.
int Plan(Arguments& args, const fs::path& content, std::ostream& out, std::ostream& err) {
  bool json = false;
  bool verify = false;
  std::vector<StudioDesign> designs;
  while (!args.done()) {
    const std::string arg = args.Next();
    if (arg == "--json") {
      json = true;
    } else if (arg == "--verify") {
      verify = true;
    } else if (arg == "--builtin") {
      for (StudioDesign& d : BuiltInDesigns())
        designs.push_back(std::move(d));
    } else if (arg.rfind("--", 0) == 0) {
      throw UsageError("plan: unknown option " + arg);
    } else {
      // An unreadable file or pack comes back as a design with its problem set, so it keeps its
      // place in the report.
      for (StudioDesign& d : ReadDesigns(arg, content))
        designs.push_back(std::move(d));
    }
  }
  if (designs.empty()) throw UsageError("plan: name design files or packs, or --builtin");

  std::unique_ptr<RealRunVerifier> verifier;
  // Made once for all designs, since booting the game is costly, and before the loop, so a boot
  // scene that cannot be loaded ends the command before any certifying.
  if (verify) verifier = std::make_unique<RealRunVerifier>(content);
  std::vector<std::string> failed;
  nlohmann::json report = nlohmann::json::array();
  // A design that cannot be read, or that no run can be played on, is reported and skipped.
  const auto malformed = [&](const StudioDesign& d, const std::string& problem) {
    failed.push_back(problem);
    if (json) {
      // ToJson takes the problem from the design, and after a failed Certify the design's own is
      // still empty, so a copy carries it.
      StudioDesign bad = d;
      bad.problem = problem;
      report.push_back(ToJson(bad, nullptr));
    } else {
      out << d.name << "\n  MALFORMED: " << problem << "\n";
    }
  };
  for (const StudioDesign& d : designs) {
    if (!d.problem.empty()) {
      malformed(d, d.problem);
      continue;
    }
    Checked c;
    try {
      c.certificate = Certifier::Certify(d.grid);
    } catch (const engine::Error& e) {
      malformed(d, d.name + ": " + e.what());
      continue;
    }
    // An unwinnable design has no plan to play and skips the verifier, but it is still compared
    // with its record and printed.
    if (!c.certificate.winnable()) failed.push_back(d.name + ": cannot be won");
    if (verifier && c.certificate.winnable()) {
      c.verified = true;
      c.verification = verifier->Verify(d.name, d.grid, d.mood, c.certificate.plan);
      // Verify already heads its failure with the name it was given, so none is added here.
      if (!c.verification.ok) failed.push_back(c.verification.failure);
    }
    c.differences = Differences(d.recorded, c.certificate.Certified());
    // Only the first difference goes into the failure list, to keep it at one line a design; the
    // report itself holds them all.
    if (!c.differences.empty()) failed.push_back(d.name + ": " + c.differences.front());
    if (json) {
      report.push_back(ToJson(d, &c));
    } else {
      PrintText(out, d, c);
    }
  }
  // The JSON goes out as a single document after the loop, and nothing else is written to `out` in
  // this mode, so that a program can parse it.
  if (json) {
    out << nlohmann::json{{"designs", report}, {"ok", failed.empty()}, {"failures", failed}}.dump(2) << "\n";
  }
  for (const std::string& f : failed)
    err << "rollbridge-studio: " << engine::EscapeText(f) << "\n";
  // An empty `failed` also means that every design was winnable, so with --verify each one really
  // was played and "verified" holds for all.
  if (!json && failed.empty())
    out << designs.size() << (designs.size() == 1 ? " design" : " designs") << " certified"
        << (verify ? " and verified" : "") << "\n";
  return failed.empty() ? 0 : 1;
}

// "  12  118 x 34  22 swipes  spare 3  dead ends 12  wrong turns 4 (1 deadly)  difficulty 41"
std::string MeasuresLine(const LevelGrid& grid, const Certificate& c) {
  std::ostringstream s;
  s << grid.rows() << " x " << grid.columns() << "  " << c.plan.swipes.size() << " swipes  spare "
    << c.spareMaterial() << "  dead ends " << FormatGrouped(static_cast<std::int64_t>(c.analysis.deadEnds))
    << "  wrong turns " << c.analysis.wrongTurns << " (" << c.analysis.deadlyTurns << " deadly)  difficulty "
    << c.Difficulty();
  return s.str();
}

int Generate(Arguments& args, const fs::path& content, std::ostream& out, std::ostream& err) {
  // -1 can mark a missing --count because the parser accepts nothing below 1. Seed 0 is valid, so
  // a missing seed needs an optional instead.
  long long count = -1;
  std::optional<std::uint64_t> seed;
  fs::path folder;
  std::string title;
  while (!args.done()) {
    const std::string arg = args.Next();
    if (arg == "--count") {
      count = engine::ParseInteger("--count", args.Value(arg), 1, static_cast<long long>(MaxPackDesigns));
    } else if (arg == "--seed") {
      seed =
          static_cast<std::uint64_t>(engine::ParseInteger("--seed", args.Value(arg), 0, 1'000'000'000'000LL));
    } else if (arg == "--out") {
      folder = args.Value(arg);
    } else if (arg == "--title") {
      title = args.Value(arg);
      if (const std::string problem = DesignHeaderValueProblem(title); !problem.empty())
        throw UsageError("--title " + problem);
    } else {
      throw UsageError("generate: unknown argument " + arg);
    }
  }
  if (count < 0 || !seed || folder.empty())
    throw UsageError("generate needs --count N, --seed S and --out DIR");
  // "packs/spring" gives the title "spring"; "packs/" has an empty last part and gives
  // "Generated".
  if (title.empty()) title = folder.filename().string().empty() ? "Generated" : folder.filename().string();
  // A title taken from the folder's name has not been through the check that --title had, and it
  // must be fit for a design's header too.
  if (const std::string problem = DesignHeaderValueProblem(title); !problem.empty())
    throw UsageError("the pack's title (from --out's folder name) " + problem + "; give --title");

  // A pack is written into a new or empty folder only, so that nothing a designer keeps there is
  // overwritten.
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    if (!fs::is_directory(folder, ec))
      throw engine::Error(engine::ShownName(folder.string()) + " is not a folder");
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      // Only design files and a pack index count as a pack; other files in the folder do not stop
      // the command.
      if (entry.path().extension() == DesignFileExtension || name == PackIndexFileName)
        throw engine::Error(engine::ShownName(folder.string()) + " already holds a pack (" +
                            engine::ShownName(name) + "); give a new or empty folder");
    }
  } else if (!fs::create_directory(folder, ec)) {
    // create_directory makes just the last folder of the path, so for "a/b" the folder "a" must
    // already exist.
    throw engine::Error("cannot make the folder " + engine::ShownName(folder.string()) + ": " + ec.message());
  }

  // Booted before the clock starts, so the rate printed at the end leaves the boot out, and before
  // the search, so a failed boot wastes no generating.
  RealRunVerifier verifier(content);
  const auto started = std::chrono::steady_clock::now();
  // Progress goes to `err`, flushed at each design, which leaves `out` to the list of files and
  // the closing line.
  const auto made = [&](int n, const GeneratedDesign& d) {
    err << "generate: " << n << " of " << count << ": " << MeasuresLine(d.grid, d.certificate) << " ("
        << d.tries << (d.tries == 1 ? " try" : " tries") << ")\n"
        << std::flush;
  };
  const std::vector<GeneratedDesign> designs = Generator::GeneratePack(static_cast<int>(count), *seed, made);

  nlohmann::json certified = nlohmann::json::object();
  // The loops below use files[i] and designs[i] as the same design, so AsPack has to keep the
  // order and the count.
  const std::vector<PackDesign> files = Generator::AsPack(designs, title, *seed);
  // Every design is played in the real game before the first file is written, so that a design
  // the game does not win leaves no half pack behind.
  for (std::size_t i = 0; i < files.size(); ++i) {
    // PackMood(i) is also the mood ReadDesigns assigns when the pack is read back, so a later plan
    // --verify plays each design in the same colours.
    const Verification v = verifier.Verify((folder / files[i].fileName).string(), files[i].design.grid,
                                           PackMood(i), designs[i].certificate.plan);
    if (!v.ok) throw engine::Error(v.failure);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const PackDesign& file = files[i];
    const fs::path path = folder / file.fileName;
    if (const std::string problem = engine::WriteOutputFile(path, WriteDesign(file.design)); !problem.empty())
      throw engine::Error("cannot write " + engine::ShownName(path.string()) + ": " + problem);
    certified[file.fileName] = file.certified;
    out << file.fileName << "  " << MeasuresLine(file.design.grid, designs[i].certificate) << "  verified\n";
  }
  // Written after all the design files, so a failed write above ends the command without an index
  // that lists files not there.
  WritePackIndex(folder, title, certified);
  // Covers generating, playing and writing: 20 designs in 8 seconds print as "2.5 a second".
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::ostringstream rate;
  rate << std::fixed << std::setprecision(1) << static_cast<double>(designs.size()) / seconds;
  out << designs.size() << " designs certified and verified into " << engine::ShownName(folder.string())
      << " in " << Milliseconds(seconds * 1000.0) << " (" << rate.str() << " a second)\n";
  return 0;
}

// One design of a picture: a design file, "builtin:N", or "PACK:N" (the Nth design of a pack).
StudioDesign PictureDesign(const std::string& arg, const fs::path& content) {
  // The last colon is the one that counts, and only when nothing but digits follows: "a:b:3" is
  // design 3 of "a:b", while "a:b" and "a:" are read as plain names.
  const std::size_t colon = arg.rfind(':');
  if (colon != std::string::npos && colon + 1 < arg.size() &&
      arg.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
    const std::string from = arg.substr(0, colon);
    // The lower bound of 1 keeps n - 1 below from wrapping round.
    const auto n = static_cast<std::size_t>(engine::ParseInteger(arg, arg.substr(colon + 1), 1, 1'000'000));
    std::vector<StudioDesign> designs = from == "builtin" ? BuiltInDesigns() : ReadDesigns(from, content);
    // Must come before the count check: an unreadable pack is also one design long, and "x:4"
    // would otherwise be answered with "there are only 1 designs".
    if (designs.size() == 1 && !designs[0].problem.empty()) return designs[0];
    if (n > designs.size()) {
      StudioDesign d;
      d.name = engine::ShownName(arg);
      d.problem = d.name + ": there are only " + std::to_string(designs.size()) + " designs";
      return d;
    }
    return designs[n - 1];
  }
  // A pack named without a number gives its first design.
  return ReadDesigns(arg, content).front();
}

int DrawPicture(Arguments& args, const fs::path& content, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names;
  fs::path output;
  int cell = Picture::DefaultCellPixels;
  // 0 means that no --mood was given, and each design is then drawn in its own mood.
  int mood = 0;
  while (!args.done()) {
    const std::string arg = args.Next();
    if (arg == "--out") {
      output = args.Value(arg);
    } else if (arg == "--cell") {
      cell = static_cast<int>(engine::ParseInteger("--cell", args.Value(arg), 1, Picture::MaxCellPixels));
    } else if (arg == "--mood") {
      mood = static_cast<int>(
          engine::ParseInteger("--mood", args.Value(arg), 1, static_cast<long long>(Level::levels().size())));
    } else if (arg.rfind("--", 0) == 0) {
      throw UsageError("picture: unknown option " + arg);
    } else {
      names.push_back(arg);
    }
  }
  if (names.empty() || output.empty()) throw UsageError("picture needs designs and --out PNG");
  // Checked before any planning, so an unusable output path is refused without the wait.
  if (const std::string problem = engine::OutputPathProblem(output); !problem.empty())
    throw engine::Error(engine::ShownName(output.string()) + ": " + problem);
  std::vector<engine::Sprite> pictures;
  for (const std::string& name : names) {
    const StudioDesign d = PictureDesign(name, content);
    // Unlike Plan, the first bad design ends the command, and no picture is written.
    if (!d.problem.empty()) {
      err << "rollbridge-studio: " << engine::EscapeText(d.problem) << "\n";
      return 1;
    }
    // Planned afresh, without the certificate or the record. A design with no win is still drawn,
    // and its line says so.
    const AutoplayPlan plan = AutoplayPlanner::Plan(d.grid);
    pictures.push_back(
        Picture::Draw(d.grid, Picture::MoodColours(content, mood > 0 ? mood : d.mood), plan, cell));
    out << d.name << ": " << d.grid.rows() << " x " << d.grid.columns() << ", "
        << (plan.won ? std::to_string(plan.swipes.size()) + " swipes drawn" : "no win to draw") << "\n";
  }
  const engine::Sprite picture = pictures.size() == 1
                                     ? pictures.front()
                                     : Picture::SideBySide(pictures, 2 * cell, engine::Color::White());
  const std::vector<std::uint8_t> png = engine::EncodePng(picture);
  // Built from the iterator pair, so zero bytes inside the PNG are kept.
  const std::string bytes(png.begin(), png.end());
  if (const std::string problem = engine::WriteOutputFile(output, bytes); !problem.empty())
    throw engine::Error("cannot write " + engine::ShownName(output.string()) + ": " + problem);
  out << engine::ShownName(output.string()) << ": " << picture.width << " x " << picture.height
      << " pixels\n";
  return 0;
}

}  // namespace

int RunStudio(const std::vector<std::string>& args, const fs::path& content, std::ostream& out,
              std::ostream& err) {
  try {
    fs::path contentDir = content;
    std::size_t at = 0;
    // Recognised only ahead of the command, where the last of several wins; after the command word
    // it is refused as unknown.
    while (at < args.size() && args[at] == "--content") {
      if (at + 1 >= args.size()) throw UsageError("--content needs a value");
      contentDir = args[at + 1];
      at += 2;
    }
    // Asking for help prints the usage to `out` and returns 0; giving no command prints it to
    // `err` and returns 2.
    if (at >= args.size() || args[at] == "--help" || args[at] == "-h") {
      (at >= args.size() ? err : out) << Usage;
      return at >= args.size() ? 2 : 0;
    }
    const std::string& command = args[at];
    Arguments rest(args, at + 1);
    if (command == "plan") return Plan(rest, contentDir, out, err);
    if (command == "generate") return Generate(rest, contentDir, out, err);
    if (command == "picture") return DrawPicture(rest, contentDir, out, err);
    throw UsageError("unknown command " + command);
  } catch (const UsageError& e) {
    err << "rollbridge-studio: " << engine::EscapeText(e.what()) << "\n" << Usage;
    return 2;
  } catch (const std::exception& e) {
    err << "rollbridge-studio: " << engine::EscapeText(e.what()) << "\n";
    return 1;
  }
}
