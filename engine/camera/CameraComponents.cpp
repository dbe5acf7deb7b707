/*
 * Enters the scene camera and the rig that places it in the shared component registry, under their
 * content names.
 */
#include "engine/camera/CameraComponents.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentType.h"

namespace engine {

void RegisterCameraComponents() {
  ComponentRegistry::Get().Register<Camera>("Camera");
  ComponentRegistry::Get().Register<VirtualCamera>("VirtualCamera");
}

}  // namespace engine
