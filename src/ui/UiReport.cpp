#include "ui/UiReport.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "ui/GUIManager.h"

void AddUiToReport(engine::Engine& engine, nlohmann::json& report) {
  // A scene without its interface gets no "ui" part; the rest of the report stands.
  const UI::GUIManager* ui = engine.scene().FindWithTag<UI::GUIManager>("GUIManager");
  if (ui == nullptr) return;
  const engine::Object* holder = &ui->object();
  nlohmann::json j;
  j["guiActiveState"] = UI::UIStateName(ui->guiActiveState);
  j["guiActiveStateChangedAt"] = ui->guiActiveStateChangedAt();
  const engine::Object* label = holder->FindPath("SafeArea/CollectibleSection/CollectibleText");
  const engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
  j["coinCounter"] = text ? nlohmann::json(text->text()) : nlohmann::json();
  // The part of the canvas the interface keeps to, as fractions of the screen (origin bottom left).
  const engine::Object* safe = holder->FindPath("SafeArea");
  if (const engine::RectTransform* rect = safe ? safe->GetComponent<engine::RectTransform>() : nullptr) {
    j["safeArea"] = {{"anchorMin", {rect->anchorMin().x, rect->anchorMin().y}},
                     {"anchorMax", {rect->anchorMax().x, rect->anchorMax().y}}};
  }
  report["ui"] = j;
}
