// Design codes, the text a share link carries: every design comes back whole, the built-in ones
// in a few hundred characters, and what is not a code is refused with what is wrong.

#include <gtest/gtest.h>

#include <string>

#include "game/Level.h"
#include "studio/DesignCode.h"
#include "studio/DesignFile.h"

namespace {

DesignFile Small() {
  return ParseDesign("title: Turns é\nauthor: Ann\n\n.111.\n.1S1.\n.1o1.\n..~..\n..x..\n", "small");
}

TEST(DesignCode, EveryDesignComesBackWholeInAShortUrlSafeText) {
  std::vector<DesignFile> designs = {Small()};
  for (std::size_t i = 0; i < Level::levels().size(); ++i)
    designs.push_back({"Level " + std::to_string(i + 1), "", Level::levels()[i]});
  for (const DesignFile& d : designs) {
    SCOPED_TRACE(d.title);
    const std::string code = EncodeDesign(d);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(DecodeDesign(code), d);
    // A tenth of the design file or less for the built-in ones.
    if (d.grid.rows() > 50) {
      EXPECT_LT(code.size() * 10, WriteDesign(d).size()) << code.size();
    }
  }
}

TEST(DesignCode, WhatIsNotACodeIsRefusedSayingWhy) {
  const std::string code = EncodeDesign(Small());
  std::string changed = code;
  changed[10] = changed[10] == 'A' ? 'B' : 'A';
  const struct {
    std::string code;
    std::string message;
  } cases[] = {
      {"", "the design code is empty"},
      {code.substr(0, code.size() - 2), "the link was cut"},
      {code.substr(0, code.size() - 1), "the link was cut"},
      {code.substr(0, 1), "cut short (the link was cut"},
      {changed, "checksum does not match"},
      {code + "!", "holds \"!\" at character " + std::to_string(code.size() + 1)},
      {std::string(MaxDesignCodeChars + 1, 'A'), "more than the"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.substr(0, 40));
    try {
      DecodeDesign(c.code);
      ADD_FAILURE() << "taken";
    } catch (const DesignCodeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A design that no file could hold has no code either.
  DesignFile noStart = Small();
  noStart.grid.Set(1, 2, EmptyCell);
  EXPECT_THROW(EncodeDesign(noStart), engine::Error);
}

}  // namespace
