#pragma once

// Registers the roll's components for content: SpiralNew, Spiral, SpiralPlotter, SpiralPlot.
void RegisterRollComponents();
