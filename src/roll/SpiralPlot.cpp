/*
 * Puts each plot's visual at the place and orientation that the plotter gives for its percent.
 * UpdatePlot does the whole job and can be repeated at will: it finds each visual by handle or by
 * scene path, asks the plotter, then sets the transform. OnCreate must have found the plotter
 * first; until then UpdatePlot returns without effect.
 */
#include "roll/SpiralPlot.h"

#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"

namespace {

// The shortest turn that takes the world's up axis to `direction`.
engine::Quat UpAlong(engine::Vec3 direction) {
  const float length = glm::length(direction);
  // Written as a negation so that a length that is not a number also ends here, before the
  // division.
  if (!(length > 0.0f)) return engine::IdentityQuat();
  const engine::Vec3 up(0.0f, 1.0f, 0.0f);
  const engine::Vec3 d = direction / length;
  const float c = glm::dot(up, d);
  // Facing almost straight down, the cross product and s both approach zero and give no usable
  // axis, so a half turn about x stands in.
  if (c < -0.999999f) return engine::AngleAxis(180.0f, engine::Vec3(1.0f, 0.0f, 0.0f));
  // s is twice the cosine of half the angle, which makes s / 2 the quaternion's w and cross / s
  // its vector part. For direction (1, 0, 0): c = 0, s = 1.414, w = 0.707 and z = −0.707, a
  // quarter turn about −z.
  const float s = std::sqrt((1.0f + c) * 2.0f);
  const engine::Vec3 axis = glm::cross(up, d) / s;
  return glm::normalize(engine::Quat(s * 0.5f, axis.x, axis.y, axis.z));
}

// An object by a path of names from the top of the scene ("Props/Moon").
engine::Object* FindInScene(const engine::Scene& scene, std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view top = path.substr(0, slash);
  for (engine::Object* root : scene.roots()) {
    if (root->isDestroyed() || root->name() != top) continue;
    if (slash == std::string_view::npos) return root;
    // Several roots may share a name, so a root without the rest of the path does not end the
    // search.
    if (engine::Object* below = root->FindPath(path.substr(slash + 1))) return below;
  }
  return nullptr;
}

}  // namespace

void SpiralPlot::OnCreate() {
  spiralPlotter = object().GetComponent<SpiralPlotter>();
  UpdatePlot();
}

void SpiralPlot::OnEdited() {
  Refresh();
}

void SpiralPlot::Refresh() {
  UpdatePlot();
}

engine::Object* SpiralPlot::VisualOf(SpiralPlotModel& plot) const {
  // A live handle wins over the path; the scene is searched only when the handle is empty, and a
  // failed search leaves it empty for the next try.
  if (engine::Object* v = plot.visual.Get()) return v;
  if (plot.visualPath.empty() || !hasOwner() || object().scene() == nullptr) return nullptr;
  engine::Object* found = FindInScene(*object().scene(), plot.visualPath);
  plot.visual = found;
  return found;
}

void SpiralPlot::UpdatePlot() {
  const SpiralPlotter* plotter = spiralPlotter.Get();
  if (plotter == nullptr || plots.empty()) return;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    SpiralPlotModel& plot = plots[i];
    engine::Object* visual = VisualOf(plot);
    if (visual == nullptr) {
      if (!plot.visualPath.empty() && object().scene() != nullptr) {
        engine().Report(
            this, "UpdatePlot",
            "plots/" + std::to_string(i) + "/visual: no object \"" + plot.visualPath + "\" in the scene");
      }
      continue;
    }
    const SpiralPlacementModel placement = plotter->GetSpiralPlacement(plot.percent);
    visual->transform().SetPosition(placement.position);
    visual->transform().SetRotation(UpAlong(placement.angle));
  }
}

void SpiralPlot::ReadFields(engine::FieldReader& r) {
  label = r.GetString("label", label);
  if (!r.Has("plots")) return;
  // The entries gather in a fresh list that replaces the old one whole, so reading again does not
  // append, and the new plots look their visuals up by path.
  std::vector<SpiralPlotModel> read;
  for (engine::FieldReader& p : r.GetObjects("plots")) {
    SpiralPlotModel plot;
    plot.label = p.GetString("label");
    plot.percent = p.GetFloat("percent", plot.percent);
    if (!(plot.percent >= SpiralPlotModel::MinPercent && plot.percent <= SpiralPlotModel::MaxPercent))
      p.Fail("percent", "expected a number from 0.00001 to 1");
    plot.visualPath = p.GetString("visual");
    p.RefuseUnread();
    read.push_back(std::move(plot));
  }
  plots = std::move(read);
}
