/*
 * Keeps the option's value while the command line is read and turns it into a one-design pack once
 * the engine is ready. The option handler, the check and the ready callback share value_, where
 * empty means the option was not given. AddTo wraps the check and ready callbacks it finds in the
 * game, so a callback assigned after it would replace its own.
 */
#include "studio/DesignOption.h"

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataFolderLock.h"
#include "studio/DesignCode.h"
#include "studio/Pack.h"
#include "studio/PackOption.h"

void DesignOption::AddTo(engine::GameDescription& game, const std::string& packValue) {
  game.options
      .emplace_back("--design", "CODE",
                    "play the one design a design code carries (the level editor's links)",
                    [this](const std::string& value) {
                      // An empty value has to be refused here, since later it would look like no
                      // option at all.
                      if (value.empty()) throw engine::UsageError("--design expects a design code, got ''");
                      value_ = value;
                    })
      .OnPage("design");
  auto check = game.checkOptions;
  game.checkOptions = [this, &packValue, check](const engine::AppOptions& options) {
    if (!value_.empty() && !packValue.empty())
      throw engine::UsageError("--design and --pack: give one of them");
    if (!value_.empty() && !options.scene.empty() && options.scene != "Main")
      throw engine::UsageError("--design plays in the game's own scene; leave out --scene " + options.scene);
    if (check) check(options);
  };
  auto ready = game.onEngineReady;
  game.onEngineReady = [this, ready](engine::Engine& engine, const engine::AppContext& context) {
    if (ready) ready(engine, context);
    if (value_.empty()) return;
    Pack pack;
    pack.name = PackName;
    PackDesign design{"shared.design", DecodeDesign(value_), nullptr};
    // Copies the title before the move below empties the design.
    pack.title = design.design.title;
    pack.designs.push_back(std::move(design));
    const auto* lock = engine.FindModule<engine::DataFolderLock>();
    InstallPack(engine, pack, context.dataDir, lock != nullptr && lock->takenByAnother());
  };
}
