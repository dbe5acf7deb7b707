#pragma once

// Registers the rivals for content: Enemy (with "TryToStandUp"), Weapon, Bot and EnemyNames, and
// the scene pieces that use them: RollHit, RevealMarker, BotDriver, WingStation and RivalNames.
void RegisterRivalsComponents();
