#pragma once

// Registers the roll's components for content: SpiralNew, Roller, Spiral, SpiralPlotter, SpiralPlot.
void RegisterRollComponents();
