#include "engine/app/Modules.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/canvas/CanvasComponents.h"
#include "engine/core/Engine.h"
#include "engine/deform/DeformComponents.h"
#include "engine/input/Input.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavWorld.h"
#include "engine/particles/ParticleComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Content.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/FileAnalytics.h"
#include "engine/storage/FilePreferences.h"
#include "engine/tween/Tweens.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterCanvasComponents();
  RegisterCameraComponents();
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterParticleComponents();
  RegisterAudioComponents();
  RegisterDeformComponents();
  RegisterAnimationComponents();
  RegisterNavComponents();
}

void InstallModules(Engine& engine, const AppContext& context, bool gl) {
  engine.EmplaceModule<Content>(context.contentDir);
  engine.EmplaceModule<Input>([&engine] { return engine.WallClockElapsed(); });
  // A second game on the same data folder plays from memory rather than overwrite the saves of
  // the first. The lock goes before the stores, so that it is released after their last save.
  const DataFolderLock& lock = engine.EmplaceModule<DataFolderLock>(context.dataDir, context.lockFile);
  const bool shared = lock.keepsOut();
  engine.EmplaceModule<FilePreferences>(
      context.dataDir, WallClock{}, nullptr,
      shared ? FilePreferences::Access::ReadOnly : FilePreferences::Access::ReadWrite);
  engine.AddModule(std::make_unique<FileAnalytics>(
      context.dataDir, [&engine] { return engine.WallClockNow(); }, context.sessionId,
      FileAnalytics::DefaultMaxBytes, nullptr, shared));
  if (shared)
    engine.Report(nullptr, "storage", lock.problem() + "; this run plays from memory and saves nothing");
  // Agents move their objects before the physics world steps, so that contacts see where they went.
  engine.EmplaceModule<NavWorld>(engine);
  engine.EmplaceModule<PhysicsWorld>();
  engine.EmplaceModule<Tweens>(engine);
  // Headless runs stay silent and follow the game clock; a window plays through OpenAL.
  engine.EmplaceModule<Audio>(engine, context.options.headless ? nullptr : Audio::OpenBackend());
  RenderSettings::Of(engine);
  engine.AddModule(std::make_unique<Renderer>(engine, gl ? std::make_unique<GlBackend>() : nullptr));
}

}  // namespace engine
