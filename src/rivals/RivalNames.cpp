/*
 * Collects the labels first, then asks for exactly as many names, so label and name share an
 * index.
 */
#include "rivals/RivalNames.h"

#include "engine/canvas/TextMesh.h"
#include "engine/core/Object.h"
#include "rivals/EnemyNames.h"
#include "rivals/NameGenerator.h"

void RivalNames::OnStart() {
  std::vector<engine::TextMesh*> labels;
  for (EnemyNames* tag : object().GetComponentsInChildren<EnemyNames>(true)) {
    if (auto* label = tag->object().GetComponent<engine::TextMesh>()) labels.push_back(label);
  }
  // Raises an error when there are more labels than distinct names in the list.
  const std::vector<std::string> names =
      NameGenerator::Instance().GetRandomEnemyNames(static_cast<int>(labels.size()));
  for (std::size_t i = 0; i < labels.size(); ++i)
    labels[i]->SetText(names[i]);
}
