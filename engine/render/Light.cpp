/*
 * Reads a light's colour and intensity, handing each getter the current value.
 */
#include "engine/render/Light.h"

#include "engine/resources/FieldReader.h"

namespace engine {

void Light::ReadFields(FieldReader& r) {
  color = r.GetColor("color", color);
  intensity = r.GetFloat("intensity", intensity);
}

}  // namespace engine
