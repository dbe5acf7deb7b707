#pragma once

// The level studio's command line: plan (and verify), generate and picture designs. Kept apart
// from main so that the tests run the commands in process.
//
//   rollbridge-studio [--content DIR] plan [--json] [--verify] [--builtin] [FILE|PACK]...
//   rollbridge-studio generate --count N --seed S --out DIR [--title TEXT]
//   rollbridge-studio picture DESIGN... [--mood M] [--cell PIXELS] --out PNG   (FILE, builtin:N, PACK:N)
//
// Exit codes: 0 done, 1 a design is malformed, cannot be won, failed its verification or
// differs from the figures its pack records, or an output could not be written; 2 bad command
// line.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `content`: the game's content folder (the verifier plays in it) unless --content names another.
int RunStudio(const std::vector<std::string>& args, const std::filesystem::path& content, std::ostream& out,
              std::ostream& err);
