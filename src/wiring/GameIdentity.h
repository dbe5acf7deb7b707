#pragma once

// Who the game is, for the app: the command's name, the window's title, the help text's line, the
// folder of the saves, the boot scene and the components content may name. Stored files depend on
// these: the data folder stays "rollbridge" and the replay header names "Rollbridge".

namespace engine {
struct GameDescription;
}

void DescribeGame(engine::GameDescription& game);
