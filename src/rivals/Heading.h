#pragma once

// Headings of the rivals: degrees about the vertical axis in [0, 360), 0 along +z and 90 along +x.

#include "engine/math/Math.h"

// From `from` towards `to`, on the ground plane.
float HeadingTowards(engine::Vec3 from, engine::Vec3 to);
// Standing upright and facing along `heading`.
engine::Quat UprightRotation(float heading);
