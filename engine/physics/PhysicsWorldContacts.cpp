// Which pairs touch: the pairs a step found (the grid's and Bullet's trigger boxes, then the points
// of Bullet's manifolds) merged with the last step's contacts into the list kept, the begins and
// the ends of this step. PhysicsWorldContactDelivery tells them.

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

// Serials 9 and 4 are stored with 4 as first, whichever argument came first, so side a of the
// contact built from the touch has the lower serial. Duplicates may pile up here; ScanContacts
// drops them.
void PhysicsWorld::Impl::AddFresh(const ColliderState& x, const ColliderState& y) {
  const bool xFirst = x.serial < y.serial;
  fresh.push_back({PairKey(x.serial, y.serial), xFirst ? &x : &y, xFirst ? &y : &x, x.trigger || y.trigger});
}

// The owed flags and heard handles stay at their defaults until DeliverBegin sets them, so a side
// that was never told the begin is owed no end.
PhysicsWorld::Impl::ContactPair PhysicsWorld::Impl::PairOf(const Touch& t) {
  ContactPair p;
  p.a = t.first->serial;
  p.b = t.second->serial;
  p.ca = t.first->collider;
  p.cb = t.second->collider;
  if (t.first->body) p.bodyA = &t.first->body->body->object();
  if (t.second->body) p.bodyB = &t.second->body->body->object();
  p.trigger = t.trigger;
  return p;
}

// A collider that moved to another body (or to none) reports its new body in the contacts it keeps.
void PhysicsWorld::Impl::RefreshBodiesOf(const ColliderState& s) {
  // The heard handles are left alone: the end still goes to the body object that heard the begin.
  for (ContactPair& p : contacts) {
    if (p.a != s.serial && p.b != s.serial) continue;
    Handle<Object> body;
    if (s.body) body = &s.body->body->object();
    (p.a == s.serial ? p.bodyA : p.bodyB) = body;
  }
}

// Appends to fresh without clearing it, so pairs added before the scan join the same merge.
void PhysicsWorld::Impl::ScanContacts() {
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ColliderState* s0 = SingleOf(m->getBody0());
    const ColliderState* s1 = SingleOf(m->getBody1());
    if (s0 != nullptr && s1 != nullptr) {
      // Bullet keeps points with a positive distance too: a gap of 0.005 counts between solids but
      // not for a trigger.
      const float limit = (s0->trigger || s1->trigger) ? 0.0f : SolidContactDistance;
      for (int k = 0; k < points; ++k) {
        if (m->getContactPoint(k).getDistance() < limit) {
          AddFresh(*s0, *s1);
          break;
        }
      }
      continue;
    }
    // Each point can belong to a different pair of parts, so the loop goes on after a match.
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      const ColliderState* c0 = PartOf(m->getBody0(), pt.m_index0);
      const ColliderState* c1 = PartOf(m->getBody1(), pt.m_index1);
      if (c0 == nullptr || c1 == nullptr) continue;
      const float limit = (c0->trigger || c1->trigger) ? 0.0f : SolidContactDistance;
      if (pt.getDistance() < limit) AddFresh(*c0, *c1);
    }
  }
  // Both unique and the merge below need key order.
  std::sort(fresh.begin(), fresh.end(), [](const Touch& l, const Touch& r) { return l.key < r.key; });
  fresh.erase(
      std::unique(fresh.begin(), fresh.end(), [](const Touch& l, const Touch& r) { return l.key == r.key; }),
      fresh.end());

  merged.clear();
  begins.clear();
  ends.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  // With keys 3 and 5 in contacts and 5 and 8 in fresh, 3 ends, 5 is kept and 8 begins, which
  // leaves merged sorted.
  while (i < contacts.size() || j < fresh.size()) {
    if (i == contacts.size() || (j < fresh.size() && fresh[j].key < KeyOf(contacts[i]))) {
      merged.push_back(PairOf(fresh[j]));
      begins.push_back(fresh[j].key);
      ++j;
    } else if (j == fresh.size() || KeyOf(contacts[i]) < fresh[j].key) {
      ends.push_back(contacts[i]);
      ++i;
    } else {
      // A pair that switched between solid and trigger ends as its old kind and begins as its new
      // one.
      if (contacts[i].trigger != fresh[j].trigger) {
        ends.push_back(contacts[i]);
        merged.push_back(PairOf(fresh[j]));
        begins.push_back(fresh[j].key);
      } else {
        // Keeping the old entry preserves who heard the begin and who is owed the end.
        merged.push_back(contacts[i]);
      }
      ++i;
      ++j;
    }
  }
  contacts.swap(merged);
}

// The binary search relies on contacts being sorted by key. The pointer returned holds only until
// the list changes.
PhysicsWorld::Impl::ContactPair* PhysicsWorld::Impl::FindContact(std::uint64_t key) {
  auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const ContactPair& p, std::uint64_t k) { return KeyOf(p) < k; });
  return it != contacts.end() && KeyOf(*it) == key ? &*it : nullptr;
}
}  // namespace engine
