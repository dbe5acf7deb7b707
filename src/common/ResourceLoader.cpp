/*
 * Forwards each request, path unchanged, to the content module of the running engine and hands
 * back its result, holding no cache or state of its own.
 */
#include "common/ResourceLoader.h"

#include "engine/core/Engine.h"

// Fetched anew on each call, so no reference to the module is kept between loads.
engine::Content& ResourceLoader::Content() {
  return engine::Engine::Get().GetModule<engine::Content>();
}

std::shared_ptr<const engine::Template> ResourceLoader::LoadTemplate(const std::string& path) {
  return Content().LoadTemplate(path);
}

std::shared_ptr<const engine::Material> ResourceLoader::LoadMaterial(const std::string& path) {
  return Content().LoadMaterial(path);
}

std::shared_ptr<const engine::SoundClip> ResourceLoader::LoadAudioClip(const std::string& path) {
  return Content().LoadSound(path);
}

std::shared_ptr<const engine::Sprite> ResourceLoader::LoadSprite(const std::string& path) {
  return Content().LoadSprite(path);
}

std::string ResourceLoader::LoadText(const std::string& path) {
  return Content().LoadText(path);
}
