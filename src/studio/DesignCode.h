#pragma once

// A design as a short URL-safe text, for links that carry it (the editor's share links, the
// game's --design and ?design=). The grid is stored row by row, each cell as "the same as the
// cell above it" or its code, in runs, so that the walls and corridors the designs are made of
// cost a few bytes; then the title and author, and a checksum, in base64url without padding.
// Built-in design 4 (154 x 34) takes 200 characters.
//
// A text that is not such a code (cut short, a character changed, another version) is refused
// with a DesignCodeError saying what is wrong; a code only ever gives back a design that its
// design file would give, checked by the same rules.

#include <string>
#include <string_view>

#include "engine/core/Errors.h"
#include "studio/DesignFile.h"

class DesignCodeError : public engine::Error {
 public:
  using engine::Error::Error;
};

// The longest code DecodeDesign takes: a 512 x 64 design of noise stays below it.
inline constexpr std::size_t MaxDesignCodeChars = std::size_t{96} * 1024;

// Raises engine::Error, as WriteDesign does, for a design that no file could hold.
std::string EncodeDesign(const DesignFile& design);
// Raises DesignCodeError.
DesignFile DecodeDesign(std::string_view code);
