// The crowd: agents joining and leaving it, their destinations, and the step that moves them and
// their objects.

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/NumberText.h"
#include "engine/nav/NavWorldImpl.h"

namespace engine {

using nav_detail::FromDt;
using nav_detail::Up;

namespace {

// A move of the object smaller than this is rounding, not a move.
constexpr float FollowTolerance = 1e-4f;
// Destinations closer together than this are the same destination.
constexpr float SameTarget = 1e-3f;
// Below this speed an agent does not turn its object.
constexpr float MinTurnSpeed = 0.01f;
constexpr float Infinity = std::numeric_limits<float>::infinity();

std::string Text(Vec3 p) {
  return "(" + FormatGeneral(p.x) + ", " + FormatGeneral(p.y) + ", " + FormatGeneral(p.z) + ")";
}

NavPathStatus StatusOf(const dtCrowdAgent& ag, NavPathStatus last) {
  switch (ag.targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
      return ag.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    case DT_CROWDAGENT_TARGET_FAILED:
      return NavPathStatus::Failed;
    case DT_CROWDAGENT_TARGET_NONE:
    case DT_CROWDAGENT_TARGET_VELOCITY:
      return NavPathStatus::None;
    default:
      // The crowd searches a known path again now and then; it is still the path it was.
      if (ag.targetReplan && (last == NavPathStatus::Complete || last == NavPathStatus::Partial)) return last;
      return NavPathStatus::Pending;
  }
}

// The state a crowd agent gets when it is put somewhere new, as the crowd gives it on joining.
void Reset(dtCrowdAgent& ag, dtPolyRef ref, const float* position) {
  ag.corridor.reset(ref, position);
  ag.boundary.reset();
  ag.partial = false;
  ag.topologyOptTime = 0;
  ag.targetReplanTime = 0;
  ag.nneis = 0;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.vel, 0, 0, 0);
  dtVcopy(ag.npos, position);
  ag.desiredSpeed = 0;
  ag.state = DT_CROWDAGENT_STATE_WALKING;
  ag.targetState = DT_CROWDAGENT_TARGET_NONE;
}

}  // namespace

NavWorld::Impl::~Impl() {
  for (NavAgent* a : agents) {
    a->world_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

// ---- the step ----

void NavWorld::Impl::Step(float dt) {
  if (bakeWanted) Bake();
  if (!crowd) return;
  for (NavAgent* a : agents) {
    if (!a->updatePosition_ || !a->shownValid_) continue;
    const Vec3 now = a->transform().position();
    if (glm::distance(now, a->shown_) <= FollowTolerance) continue;
    Follow(*a, now - Up(a->baseOffset_));
  }
  for (NavAgent* a : agents)
    Steer(*a);
  crowd->update(dt, nullptr);
  for (NavAgent* a : agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
      // The crowd lost the polygon under the agent.
      Leave(*a);
      if (!a->placeReported_) {
        a->placeReported_ = true;
        ReportAgent(*a, "PhysicsStep",
                    "lost the navigation mesh at " + Text(a->foot_) + "; it stays where it is");
      }
      continue;
    }
    const Vec3 next = FromDt(ag->npos);
    if (glm::distance(Vec2(next.x, next.z), Vec2(a->foot_.x, a->foot_.z)) > a->speed_ * dt + a->radius_) {
      // Farther than its speed and a push from a neighbour take it: the crowd lost its way (on a
      // large mesh a long search can come back for a path that no longer starts where the agent
      // is, and moving along it lands the agent anywhere). It starts again from where it was.
      Place(*a, a->foot_, "PhysicsStep");
      if (a->crowdIndex_ < 0) continue;
      if (a->updatePosition_) Show(*a);
      continue;
    }
    a->foot_ = next;
    a->velocity_ = FromDt(ag->vel);
    if (a->hasDestination_) a->status_ = StatusOf(*ag, a->status_);
    if (a->updatePosition_) Show(*a);
    if (a->updateRotation_) Turn(*a, dt);
  }
}

void NavWorld::Impl::Steer(NavAgent& a) {
  bool arriving = false;
  bool alone = false;
  if (a.crowdIndex_ >= 0) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    // Within the distance over which the crowd slows an agent down to stop at its goal.
    const float slowDown = 2.0f * a.radius_;
    arriving = ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
               dtVdist2DSqr(ag->npos, ag->corridor.getTarget()) < slowDown * slowDown;
    // No other agent within its collision range at the last step.
    alone = ag->nneis == 0;
  }
  if (arriving == a.arriving_ && alone == a.alone_) return;
  a.arriving_ = arriving;
  a.alone_ = alone;
  ParamsChanged(a);
}

void NavWorld::Impl::Follow(NavAgent& a, Vec3 foot) {
  a.shown_ = a.transform().position();
  if (a.crowdIndex_ >= 0 && glm::distance(Vec2(foot.x, foot.z), Vec2(a.foot_.x, a.foot_.z)) <= a.radius_ &&
      std::abs(foot.y - a.foot_.y) <= settings.agentHeight) {
    // A nudge (a push, a bump): slide along the mesh and keep the path.
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    ag->corridor.movePosition(glm::value_ptr(foot), query.get(), &filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
    a.foot_ = FromDt(ag->npos);
    return;
  }
  Place(a, foot, "PhysicsStep");
}

void NavWorld::Impl::Turn(NavAgent& a, float dt) {
  const Vec2 v(a.velocity_.x, a.velocity_.z);
  if (glm::dot(v, v) < MinTurnSpeed * MinTurnSpeed) return;
  Transform& t = a.transform();
  const Quat q = t.rotation();
  const Vec3 f = q * Vec3(0.0f, 0.0f, 1.0f);
  // Headings turn +z towards +x: 0 looks along +z, 90 along +x.
  const float want = std::atan2(v.x, v.y) * RadToDeg;
  const float have = f.x * f.x + f.z * f.z > 1e-8f ? std::atan2(f.x, f.z) * RadToDeg : want;
  const float most = a.angularSpeed_ * dt;
  const float turn = Clamp(std::remainder(want - have, 360.0f), -most, most);
  const Quat next = a.updateUpAxis_ ? AngleAxis(have + turn, Vec3(0.0f, 1.0f, 0.0f))
                                    : glm::normalize(AngleAxis(turn, Vec3(0.0f, 1.0f, 0.0f)) * q);
  if (next != q) t.SetRotation(next);
}

void NavWorld::Impl::Show(NavAgent& a) {
  Transform& t = a.transform();
  const Vec3 want = a.foot_ + Up(a.baseOffset_);
  if (t.position() != want) t.SetPosition(want);
  a.shown_ = t.position();
  a.shownValid_ = true;
}

// ---- agents ----

void NavWorld::Impl::AddAgent(NavAgent& a) {
  agents.push_back(&a);
  a.foot_ = a.transform().position() - Up(a.baseOffset_);
  a.velocity_ = Vec3(0.0f);
  a.shown_ = a.transform().position();
  a.shownValid_ = a.updatePosition_;
  if (!baked) bakeWanted = true;
  if (crowd) Place(a, a.foot_, "OnEnable");
}

void NavWorld::Impl::RemoveAgent(NavAgent& a) {
  Leave(a);
  agents.erase(std::remove(agents.begin(), agents.end(), &a), agents.end());
  a.hasDestination_ = false;
  a.status_ = NavPathStatus::None;
  a.shownValid_ = false;
}

void NavWorld::Impl::Leave(NavAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd) crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.velocity_ = Vec3(0.0f);
  a.arriving_ = false;
  a.alone_ = false;
}

bool NavWorld::Impl::Place(NavAgent& a, Vec3 foot, const char* hook) {
  a.foot_ = foot;
  a.velocity_ = Vec3(0.0f);
  if (!crowd) return false;  // no mesh: the bake reported why
  dtPolyRef ref = 0;
  Vec3 on;
  if (!Nearest(foot, Reach(a), ref, on)) {
    Leave(a);
    if (a.hasDestination_) a.status_ = NavPathStatus::Failed;
    if (!a.placeReported_) {
      a.placeReported_ = true;
      const Vec3 r = Reach(a);
      ReportAgent(a, hook,
                  "is off the navigation mesh at " + Text(foot) + ": nothing walkable within " +
                      FormatGeneral(r.x) + " sideways and " + FormatGeneral(r.y) +
                      " up or down; it stays where it is");
    }
    return false;
  }
  if (a.crowdIndex_ < 0) {
    dtCrowdAgentParams p;
    Params(a, p);
    const int index = crowd->addAgent(glm::value_ptr(on), &p);
    if (index < 0) {
      if (!a.placeReported_) {
        a.placeReported_ = true;
        ReportAgent(a, hook,
                    "cannot join the crowd: it is full with " + std::to_string(settings.maxAgents) +
                        " agents (NavSettings.maxAgents); it stays where it is");
      }
      return false;
    }
    a.crowdIndex_ = index;
  }
  Reset(*crowd->getEditableAgent(a.crowdIndex_), ref, glm::value_ptr(on));
  a.placeReported_ = false;
  a.foot_ = on;
  if (a.hasDestination_) RequestTarget(a, hook);
  return true;
}

bool NavWorld::Impl::RequestTarget(NavAgent& a, const char* hook) {
  dtPolyRef ref = 0;
  Vec3 on;
  if (!Nearest(a.destination_, Reach(a), ref, on)) {
    const Vec3 r = Reach(a);
    if (!a.destinationReported_) {
      a.destinationReported_ = true;
      ReportAgent(a, hook,
                  "the destination " + Text(a.destination_) +
                      " is off the navigation mesh: nothing walkable within " + FormatGeneral(r.x) +
                      " sideways and " + FormatGeneral(r.y) + " up or down; the agent stops where it is");
    }
    Stop(a);
    return false;
  }
  a.destinationReported_ = false;
  // Sent to the same place again (a chaser whose prey stands still): the path stands.
  const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
  const bool going = ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                     ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                     ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
  if (going && ag->targetRef == ref &&
      dtVdistSqr(ag->targetPos, glm::value_ptr(on)) < SameTarget * SameTarget)
    return true;
  // Moved a little (a chaser's prey on the run): the end of the path slides after it along the
  // mesh instead of a new search, which would cost each chaser a search on every step; but only
  // while it stays within the agent's radius of where the path was last searched for. The way to
  // an end dragged any farther is the way to where the prey was: a chaser on it comes round
  // obstacles the long way and brakes at corners that the straight way never touches.
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
      dtVdist2DSqr(glm::value_ptr(a.searchedFor_), glm::value_ptr(on)) < a.radius_ * a.radius_) {
    dtCrowdAgent* moved = crowd->getEditableAgent(a.crowdIndex_);
    if (moved->corridor.moveTargetPosition(glm::value_ptr(on), query.get(), &filter) &&
        dtVdistSqr(moved->corridor.getTarget(), glm::value_ptr(on)) < SameTarget * SameTarget) {
      moved->targetRef = moved->corridor.getLastPoly();
      dtVcopy(moved->targetPos, glm::value_ptr(on));
      return true;
    }
  }
  a.searchedFor_ = on;
  crowd->requestMoveTarget(a.crowdIndex_, ref, glm::value_ptr(on));
  a.status_ = NavPathStatus::Pending;
  return true;
}

void NavWorld::Impl::Stop(NavAgent& a) {
  a.hasDestination_ = false;
  a.status_ = NavPathStatus::None;
  a.velocity_ = Vec3(0.0f);
  if (a.crowdIndex_ < 0 || !crowd) return;
  crowd->resetMoveTarget(a.crowdIndex_);
  dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
}

void NavWorld::Impl::ParamsChanged(NavAgent& a) {
  if (a.crowdIndex_ < 0 || !crowd) return;
  dtCrowdAgentParams p;
  Params(a, p);
  crowd->updateAgentParameters(a.crowdIndex_, &p);
}

void NavWorld::Impl::Params(const NavAgent& a, dtCrowdAgentParams& p) const {
  p = dtCrowdAgentParams{};
  p.radius = a.radius_;
  p.height = a.height_;
  p.maxAcceleration = a.acceleration_;
  p.maxSpeed = a.speed_;
  const float size = std::max(a.radius_, settings.cellSize);
  p.collisionQueryRange = size * 12.0f;
  p.pathOptimizationRange = size * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  // Avoidance is for other agents. Against the mesh's edges it would only brake: the mesh already
  // keeps agents their radius off walls, and the path keeps them on it, but avoidance samples the
  // edges as walls and slows an agent heading for a corner of its path to a crawl. So an agent with
  // no other near it, or near the end of its path (where avoidance would keep it a radius off an
  // edge the path ends at, hovering for ever), walks its path as it is.
  if (!a.arriving_ && !a.alone_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
}

Vec3 NavWorld::Impl::Reach(const NavAgent& a) const {
  const float side = 2.0f * std::max(a.radius_, settings.cellSize);
  return Vec3(side, settings.agentHeight, side);
}

float NavWorld::Impl::RemainingDistance(const NavAgent& a) const {
  if (!a.hasDestination_) return 0.0f;
  if (a.crowdIndex_ < 0 || !crowd) return Infinity;
  if (a.status_ != NavPathStatus::Complete && a.status_ != NavPathStatus::Partial) return Infinity;
  const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
  const int n = ag->corridor.getPathCount();
  if (n == 0) return Infinity;
  std::vector<float> points(static_cast<std::size_t>(n + 2) * 3);
  int count = 0;
  query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), n, points.data(),
                          nullptr, nullptr, &count, n + 2);
  float total = 0.0f;
  for (int i = 1; i < count; ++i)
    total += dtVdist(&points[static_cast<std::size_t>(i - 1) * 3], &points[static_cast<std::size_t>(i) * 3]);
  return total;
}

void NavWorld::Impl::ReportAgent(const NavAgent& a, const char* hook, const std::string& message) {
  engine.errors().Report(a.object().name() + "/NavAgent." + hook, message);
}

}  // namespace engine
