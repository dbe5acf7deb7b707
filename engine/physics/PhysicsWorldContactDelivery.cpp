// Contact delivery: who hears a begin, and who is owed an end.
//
// - A begin goes to the enabled components of the collider's own object and, when the collider
//   sits below its body's object, to that object's components too: once per object. The body
//   object that heard it beside the collider's own is remembered with the contact (`heardA`,
//   `heardB`), and that side is owed the end (`owedA`, `owedB`).
// - The end of a contact goes only to a side that is owed it, so that none hears two, and there to
//   whoever heard the begin and still stands active: the collider's own object and the body
//   object remembered with the contact.
// - Within a step all begins are told first, then all ends, each in the order of the pairs' keys
//   (the colliders' serials), the lower serial's side first: an object sliding from one overlap
//   into the next is never counted as touching nothing in between.
// - Leaving (a collider or body disabled, its object deactivated or destroyed) ends its contacts
//   at once, from OnDisable. The other side is told, if its collider still stands. The leaving
//   side's own object is told only when it stays (`ownSideStays`: a component disabled on an
//   active object), and a body object that heard a begin for a leaving child is told unless it
//   is itself going (its body was taken away with its object). Ends of this step not yet told
//   are told at that moment too.
// - A side is told through Engine::Contain, one call per component: a throwing hook is reported
//   and the others still hear. The hooks may change the contact list, so a pair is found again
//   (or copied) before each side is told.

#include <algorithm>
#include <span>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

void PhysicsWorld::Impl::DeliverStepEvents() {
  // Begins before ends: an object sliding from one overlap into the next is never counted as
  // touching nothing in between.
  for (std::size_t e = 0; e < begins.size(); ++e) {
    const std::uint64_t key = begins[e];
    for (const bool toA : {true, false}) {
      ContactPair* p = FindContact(key);  // found again each time: the hooks may change the list
      if (p == nullptr) break;
      if (!(toA ? p->owedA : p->owedB)) DeliverBegin(*p, toA);
    }
  }
  for (std::size_t e = 0; e < ends.size(); ++e) {
    for (const bool toA : {true, false}) {
      bool& owed = toA ? ends[e].owedA : ends[e].owedB;
      if (!owed) continue;
      owed = false;
      const ContactPair copy = ends[e];
      Collider* own = (toA ? copy.ca : copy.cb).Get();
      if (own != nullptr && own->state_ != nullptr) DeliverEnd(copy, toA, true, nullptr);
    }
  }
  begins.clear();
  ends.clear();
}

void PhysicsWorld::Impl::EndContactsOf(std::span<const std::uint32_t> serials, bool ownSideStays,
                                       const Object* goingBodyObject, bool deliver) {
  const auto leaving = [serials](std::uint32_t x) {
    return std::find(serials.begin(), serials.end(), x) != serials.end();
  };
  std::vector<ContactPair> gone;
  for (const ContactPair& p : contacts) {
    if (leaving(p.a) || leaving(p.b)) gone.push_back(p);
  }
  if (gone.empty() && ends.empty()) return;
  std::erase_if(contacts, [&](const ContactPair& p) { return leaving(p.a) || leaving(p.b); });
  // Ends of this step not yet delivered are owed now, before the collider is gone.
  for (ContactPair& p : ends) {
    if (!leaving(p.a) && !leaving(p.b)) continue;
    gone.push_back(p);
    p.owedA = p.owedB = false;
  }
  if (!deliver) return;
  for (const ContactPair& p : gone) {
    for (const bool toA : {true, false}) {
      if (!(toA ? p.owedA : p.owedB)) continue;
      if (!leaving(toA ? p.a : p.b)) {
        Collider* own = (toA ? p.ca : p.cb).Get();
        if (own != nullptr && own->state_ != nullptr) DeliverEnd(p, toA, true, nullptr);
      } else {
        // The leaving side hears it only where its objects stay.
        DeliverEnd(p, toA, ownSideStays, goingBodyObject);
      }
    }
  }
}

void PhysicsWorld::Impl::DeliverBegin(ContactPair& p, bool toA) {
  Collider* own = (toA ? p.ca : p.cb).Get();
  (toA ? p.owedA : p.owedB) = true;
  if (own == nullptr || own->state_ == nullptr) return;
  Object* receivers[2];
  int n = 0;
  receivers[n++] = &own->object();
  Handle<Object> heard;
  if (own->state_->body != nullptr) {
    Object* bo = &own->state_->body->body->object();
    if (bo != receivers[0]) {
      receivers[n++] = bo;
      heard = bo;
    }
  }
  (toA ? p.heardA : p.heardB) = heard;
  const ContactPair copy = p;  // the hooks may change the list p lives in
  DeliverToSide(copy, toA, copy.trigger ? Hook::TriggerBegin : Hook::CollisionBegin, receivers, n);
}

void PhysicsWorld::Impl::DeliverEnd(const ContactPair& p, bool toA, bool ownObject, const Object* skip) {
  Collider* own = (toA ? p.ca : p.cb).Get();
  if (own == nullptr) return;
  Object* receivers[2];
  int n = 0;
  Object& o = own->object();
  if (ownObject && !o.isDestroyed() && o.activeInHierarchy()) receivers[n++] = &o;
  Object* heard = (toA ? p.heardA : p.heardB).Get();
  if (heard != nullptr && heard != &o && heard != skip && heard->activeInHierarchy()) receivers[n++] = heard;
  DeliverToSide(p, toA, p.trigger ? Hook::TriggerEnd : Hook::CollisionEnd, receivers, n);
}

void PhysicsWorld::Impl::DeliverToSide(const ContactPair& p, bool toA, Hook hook, Object* const* receivers,
                                       int count) {
  Collider* own = (toA ? p.ca : p.cb).Get();
  Collider* other = (toA ? p.cb : p.ca).Get();
  if (own == nullptr || other == nullptr || engine == nullptr) return;
  Contact contact;
  contact.other = &other->object();
  contact.otherCollider = other;
  contact.ownCollider = own;
  contact.otherBody = (toA ? p.bodyB : p.bodyA).Get();
  for (int r = 0; r < count; ++r) {
    Handle<Object> receiver(receivers[r]);
    for (std::size_t i = 0;; ++i) {
      Object* o = receiver.Get();
      if (o == nullptr || i >= o->components().size()) break;
      Component* c = o->components()[i].get();
      // Most components of a cell or a probe (meshes, renderers, the collider) hear nothing.
      if (!c->isActiveAndEnabled() || (c->type().hooks & HookContacts) == 0) continue;
      switch (hook) {
        case Hook::TriggerBegin:
          engine->Contain(c, "OnTriggerBegin", [&] { c->OnTriggerBegin(contact); });
          break;
        case Hook::TriggerEnd:
          engine->Contain(c, "OnTriggerEnd", [&] { c->OnTriggerEnd(contact); });
          break;
        case Hook::CollisionBegin:
          engine->Contain(c, "OnCollisionBegin", [&] { c->OnCollisionBegin(contact); });
          break;
        case Hook::CollisionEnd:
          engine->Contain(c, "OnCollisionEnd", [&] { c->OnCollisionEnd(contact); });
          break;
      }
    }
  }
}
}  // namespace engine
