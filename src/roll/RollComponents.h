#pragma once

// Registers the roll's components for content: SpiralNew, Roller, RollerStartParts, Spiral,
// SpiralLength, SpiralPlotter, SpiralPlot.
void RegisterRollComponents();
