#include "platform/math.h"

#include <algorithm>
#include <climits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

// Below this length a vector has no usable direction.
constexpr float kEpsilon = 1e-5f;
// Cosine of the pitch below which yaw and roll share one axis. Float quaternions carry
// about 1e-7 of noise, so smaller values would turn that noise into degrees of yaw/roll.
constexpr double kGimbalCos = 5e-4;
constexpr float kMinSmoothTime = 0.0001f;
constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

// Members are set by name: GLM's constructor argument order depends on build macros.
glm::dquat toDouble(Quaternion q) {
    glm::dquat g;
    g.x = q.x;
    g.y = q.y;
    g.z = q.z;
    g.w = q.w;
    return g;
}

glm::quat toGlm(Quaternion q) {
    glm::quat g;
    g.x = q.x;
    g.y = q.y;
    g.z = q.z;
    g.w = q.w;
    return g;
}

template <typename Q>
Quaternion fromGlm(const Q& g) {
    return {static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.z), static_cast<float>(g.w)};
}

glm::dvec3 toDouble(Vector3 v) { return {v.x, v.y, v.z}; }

glm::dquat axisRotation(double degrees, glm::dvec3 unitAxis) {
    return glm::angleAxis(degrees * kDeg2Rad, unitAxis);
}

// Radians to degrees in [0, 360). The float cast can round 359.99999.. up to 360.
float toDegrees360(double radians) {
    double deg = std::fmod(radians / kDeg2Rad, 360.0);
    if (deg < 0) deg += 360.0;
    float f = static_cast<float>(deg);
    if (f >= 360.0f || f == 0.0f) f = 0.0f;
    return f;
}

// Shortest-arc rotation taking +Z to a unit direction; half turns go about +Y.
glm::dquat fromForward(glm::dvec3 to) {
    double d = to.z;
    if (d < -1.0 + 1e-12) return axisRotation(180.0, {0, 1, 0});
    glm::dvec3 axis = glm::cross(glm::dvec3(0, 0, 1), to);
    glm::dquat q;
    q.x = axis.x;
    q.y = axis.y;
    q.z = axis.z;
    q.w = 1.0 + d;
    return glm::normalize(q);
}

}  // namespace

// ---- Vector3 ----

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > kEpsilon ? *this / m : zero();
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    if (from.magnitude() < kEpsilon || to.magnitude() < kEpsilon) return 0.0f;
    // atan2 keeps small angles exact where acos of a dot product loses them.
    glm::dvec3 a = toDouble(from), b = toDouble(to);
    double rad = std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
    return static_cast<float>(rad / kDeg2Rad);
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 delta = target - current;
    float dist = delta.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDelta;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = current - target;
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sqrDist = change.sqrMagnitude();
    if (sqrDist > maxChange * maxChange) change = change / std::sqrt(sqrDist) * maxChange;
    target = current - change;

    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;

    // Stop on the target once a step reaches or passes it. Landing on it exactly (float
    // rounding) must stop too, or the leftover velocity carries it past next frame.
    if (Dot(originalTo - current, output - originalTo) >= 0.0f) {
        output = originalTo;
        velocity = zero();
    }
    return output;
}

// ---- Quaternion ----

Quaternion Quaternion::Euler(float x, float y, float z) {
    glm::dquat q = axisRotation(y, {0, 1, 0}) * axisRotation(x, {1, 0, 0}) * axisRotation(z, {0, 0, 1});
    return fromGlm(q);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    glm::dvec3 a = toDouble(axis);
    double len = glm::length(a);
    if (len < kEpsilon) return identity();
    return fromGlm(axisRotation(degrees, a / len));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    glm::dvec3 f = toDouble(forward);
    double len = glm::length(f);
    if (len < kEpsilon) return identity();
    f /= len;

    glm::dvec3 r = glm::cross(toDouble(up), f);
    double rLen = glm::length(r);
    if (rLen < 1e-6) return fromGlm(fromForward(f));
    r /= rLen;
    glm::dvec3 u = glm::cross(f, r);
    return fromGlm(glm::normalize(glm::quat_cast(glm::dmat3(r, u, f))));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    double s = Mathf::Clamp01(t);
    glm::dquat qa = toDouble(a), qb = toDouble(b);
    double d = glm::dot(qa, qb);
    if (d < 0.0) {
        qb = -qb;
        d = -d;
    }
    glm::dquat out;
    if (d > 0.9995) {
        out = qa * (1.0 - s) + qb * s;
    } else {
        double theta = std::acos(d);
        double sinTheta = std::sin(theta);
        out = qa * (std::sin((1.0 - s) * theta) / sinTheta) + qb * (std::sin(s * theta) / sinTheta);
    }
    return fromGlm(glm::normalize(out));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees) return to;
    return Slerp(from, to, maxDegrees / angle);
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n == 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    glm::dquat d = glm::conjugate(toDouble(a)) * toDouble(b);
    double vec = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return static_cast<float>(2.0 * std::atan2(vec, std::abs(d.w)) / kDeg2Rad);
}

Vector3 Quaternion::eulerAngles() const {
    glm::dquat q = toDouble(*this);
    double len = glm::length(q);
    if (len == 0.0) return Vector3::zero();
    q /= len;

    // Rotation matrix entries for R = Ry * Rx * Rz.
    double r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    double r01 = 2 * (q.x * q.y - q.w * q.z);
    double r02 = 2 * (q.x * q.z + q.w * q.y);
    double r10 = 2 * (q.x * q.y + q.w * q.z);
    double r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    double r12 = 2 * (q.y * q.z - q.w * q.x);
    double r22 = 1 - 2 * (q.x * q.x + q.y * q.y);

    double sinX = -r12;
    double cosX = std::hypot(r10, r11);
    double ex, ey, ez;
    if (cosX < kGimbalCos) {
        // Looking straight down or up: yaw and roll are one degree of freedom, kept in yaw.
        double sign = sinX > 0 ? 1.0 : -1.0;
        ex = sign * 90.0 * kDeg2Rad;
        ey = std::atan2(sign * r01, r00);
        ez = 0.0;
    } else {
        ex = std::atan2(sinX, cosX);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    }
    return {toDegrees360(ex), toDegrees360(ey), toDegrees360(ez)};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < kEpsilon) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::operator*(Quaternion o) const { return fromGlm(toGlm(*this) * toGlm(o)); }

Vector3 Quaternion::operator*(Vector3 v) const {
    glm::vec3 r = toGlm(*this) * glm::vec3(v.x, v.y, v.z);
    return {r.x, r.y, r.z};
}

// ---- Mathf ----

namespace Mathf {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
    double d = std::fmod(static_cast<double>(target) - current, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    float f = static_cast<float>(d);
    // The cast can land on -180, which the half-open range leaves out.
    return f <= -180.0f ? 180.0f : f;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Stop on the target once a step reaches or passes it. Landing on it exactly (float
    // rounding) must stop too, or the leftover velocity carries it past next frame.
    if ((originalTo - current) * (output - originalTo) >= 0.0f) {
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

int RoundToInt(float v) {
    if (std::isnan(v)) return 0;
    // Work in double: floor(v + 0.5f) in float rounds 0.49999997 and 2^23 + 1 wrongly.
    double d = v;
    double lo = std::floor(d);
    double frac = d - lo;
    double r = frac < 0.5 ? lo : (frac > 0.5 ? lo + 1 : (std::fmod(lo, 2.0) == 0.0 ? lo : lo + 1));
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(r);
}

}  // namespace Mathf
