// World poses are cached per transform and worked out again only after something above or
// at it moved. The sums are the same, in the same order, as reading up the parent chain
// every time, so a cached pose equals a fresh one to the bit.
#include <algorithm>
#include <atomic>

#include "engine/core/core.h"
#include "platform/object.h"

// Refreshes a stale parent first, up the chain as far as needed, so it never leaves a fresh
// transform under a stale parent. markSubtreeStale() relies on that.
void Transform::refreshPose() const {
    if (const Transform* p = parent_) {
        if (p->poseStale_) p->refreshPose();
        // The local offset is scaled, then turned, then moved: under an unturned parent at x = 10
        // with scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
        worldPosition_ = p->worldPosition_ + p->worldRotation_ * Vector3::Scale(p->worldScale_, localPosition_);
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    poseStale_ = false;
}

namespace {
// Counted before the stale test: a turn leaves a transform stale without counting, and a
// move after it must still count.
std::atomic<uint64_t> gPositionEpoch{1};
}  // namespace

// One count for all transforms together: a changed value says that something may have moved, not
// what.
uint64_t Transform::positionEpoch() { return gPositionEpoch.load(std::memory_order_relaxed); }

void Transform::markPoseStale(bool ownPositionMoves) {
    // A turn leaves the transform's own position alone but swings its children, so it counts only
    // when there are some.
    if (ownPositionMoves || !children_.empty()) gPositionEpoch.fetch_add(1, std::memory_order_relaxed);
    markSubtreeStale();
}

void Transform::markSubtreeStale() {
    // Below a stale transform everything is taken to be stale already, so repeated moves between
    // two reads do not walk the subtree again.
    if (poseStale_) return;
    poseStale_ = true;
    if (watchers_ && !movedListed_) noteChanged();
    for (Transform* c : children_) c->markSubtreeStale();
}

// While the flag is set the transform is not handed to the world again, so several moves list it
// once.
void Transform::noteChanged() {
    if (!watchers_ || movedListed_) return;
    movedListed_ = true;
    engine::Core::current().world.noteMoved(this);
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    markPoseStale();
}

void Transform::setRotation(Quaternion q) {
    // Normalized before and after the product, so rounding does not build up over many turns.
    q = q.normalized();
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q;
    markPoseStale(false);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
    // A zero scale has no inverse; that axis gives 0 instead of infinity or NaN, which would
    // spread through setPosition() into the local position.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// Only the rotation is undone; position and scale play no part.
Vector3 Transform::InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - position();
    // Closer than about 0.00001 units there is no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() < 1e-10f) return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees, bool selfSpace) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    if (selfSpace) {
        // With `r` on the right the turn is about the transform's own axes; the other branch has
        // it on the left, for the world's axes.
        localRotation_ = (localRotation_ * r).normalized();
        markPoseStale(false);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned here and the transform itself below, by the same `q`: a
    // half turn about y around the origin takes x = 2 to x = -2.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::Translate(Vector3 delta, bool selfSpace) {
    setPosition(position() + (selfSpace ? TransformDirection(delta) : delta));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Read before the link changes, while they still follow from the old parent.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    engine::Core::current().world.setParent(this, parent);
    // The world pose is restored only if the parent is now the one asked for.
    if (worldPositionStays && parent_ == parent) {
        setPosition(p);
        setRotation(r);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 becomes local 3. Under a parent scale of 0 the
        // world value is kept, unlike in InverseTransformPoint(), which gives 0.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
        markPoseStale();
    }
}

// Null for an index out of range, negative ones included.
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// An empty path gives this transform. Each level takes the first child of that name that is not
// destroyed and never goes back: with two children A, of which only the second has a B, A/B gives
// null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->gameObject()->name() == name && !c->gameObject()->destroyed()) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A transform without a parent is its own root.
Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Searches the siblings from the front, so the cost grows with their number. A transform missing
// from the list also gives 0.
int Transform::GetSiblingIndex() const {
    auto indexIn = [this](const auto& list) {
        auto it = std::find(list.begin(), list.end(), this);
        return it == list.end() ? 0 : static_cast<int>(it - list.begin());
    };
    return parent_ ? indexIn(parent_->children_) : indexIn(engine::Core::current().world.roots());
}
