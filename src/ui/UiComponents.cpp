/*
 * Fills the engine's component registry with the interface's types and with the operations
 * callable by name; each operation is added after its type is registered.
 */
#include "ui/UiComponents.h"

#include "engine/core/ComponentType.h"
#include "ui/GUIManager.h"
#include "ui/Saniye.h"
#include "ui/UISafeArea.h"

void RegisterUiComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<UI::GUIManager>("GUIManager");
  engine::AddOperation<UI::GUIManager>("FloatingTextComplete", &UI::GUIManager::FloatingTextComplete);
  registry.Register<UISafeArea>("UISafeArea");
  registry.Register<Saniye>("Saniye");
  engine::AddOperation<Saniye>("SayiArt", &Saniye::SayiArt);
}
