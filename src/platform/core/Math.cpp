/*
 * Implements the heavier vector, rotation, matrix and scalar math, leaving quaternion and matrix
 * work largely to GLM. Values are converted to GLM types on the way in and back on the way out, so
 * callers see just the engine's own structs. Angles are degrees at the interface and radians
 * inside. Degenerate input such as a zero axis or direction gets a defined result instead of NaN.
 */
#include "platform/core/Math.hpp"

#include <cmath>
#include <limits>
#include <ostream>

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace mega {

std::ostream& operator<<(std::ostream& out, Vector3 v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
namespace {
// GLM's constructor takes w first, while Quaternion stores it last.
glm::quat ToGlm(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion FromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::mat4 ToGlm(const Matrix4x4& m) { return glm::make_mat4(m.m); }
// Both sides are column-major, so the 16 floats copy across without a transpose.
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 r;
    std::copy(glm::value_ptr(g), glm::value_ptr(g) + 16, r.m);
    return r;
}
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added; this brings it back
    // to 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}
}  // namespace

Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    // The zero test matters when maxDelta is negative, where the division below would be 0 / 0.
    if (dist <= maxDelta || dist == 0.f) return target;
    return current + d / dist * maxDelta;
}

// Grows the box from its present corners, so a default Bounds keeps the origin inside: adding (2,
// 0, 0) gives center x 1 and extents x 1.
void Bounds::Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.f) return identity();
    return FromGlm(glm::angleAxis(angleDeg * Mathf::Deg2Rad, glm::vec3(n.x, n.y, n.z)));
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

// Builds three perpendicular axes and converts them to a quaternion. The given up serves to find
// the right axis; the true up is then recomputed from forward and right.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.f) return identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // With up parallel to forward the cross product vanishes, so world forward stands in. If that
    // is parallel too, the view runs along z and world right is perpendicular to it.
    if (r.SqrMagnitude() == 0.f) r = Vector3::Cross(Vector3::forward(), f).Normalized();
    if (r.SqrMagnitude() == 0.f) r = Vector3::right();
    Vector3 u = Vector3::Cross(f, r);
    glm::mat3 basis(glm::vec3(r.x, r.y, r.z), glm::vec3(u.x, u.y, u.z), glm::vec3(f.x, f.y, f.z));
    return FromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as the same rotation, and the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.f);
    // The dot product is the cosine of half the angle: 0.707 gives 45 degrees, doubled to 90.
    // Rotations closer than about 0.16 degrees count as equal.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const { return FromGlm(glm::normalize(ToGlm(*this))); }

Vector3 Quaternion::EulerAngles() const {
    // Inverse of q = qy * qx * qz: rotation matrix R = Ry * Rx * Rz.
    Quaternion q = Normalized();
    Vector3 fwd = q * Vector3::forward();
    Vector3 up = q * Vector3::up();
    Vector3 right = q * Vector3::right();
    // Forward's y is minus the sine of the pitch; the clamp guards asin against rounding past 1.
    float sx = Mathf::Clamp(-fwd.y, -1.f, 1.f);
    float xr = std::asin(sx);
    float yr, zr;
    // Beyond this, within about 0.8 degrees of straight up or down, the cosine of the pitch is too
    // small for the atan2 inputs to be reliable.
    if (std::fabs(sx) < 0.9999f) {
        yr = std::atan2(fwd.x, fwd.z);
        zr = std::atan2(right.y, up.y);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        zr = 0.f;
        // With no roll, right is (cos y, 0, -sin y), which gives the yaw directly.
        yr = std::atan2(-right.z, right.x);
    }
    return {Wrap360(xr * Mathf::Rad2Deg), Wrap360(yr * Mathf::Rad2Deg), Wrap360(zr * Mathf::Rad2Deg)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    // Read right to left: scale, then rotate, then translate.
    glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(t.x, t.y, t.z)) * glm::mat4_cast(ToGlm(r)) *
                  glm::scale(glm::mat4(1.f), glm::vec3(s.x, s.y, s.z));
    return FromGlm(m);
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane) {
    // LH_NO selects a left-handed view space with clip depth from -1 to 1.
    return FromGlm(glm::perspectiveLH_NO(fovYDeg * Mathf::Deg2Rad, aspect, nearPlane, farPlane));
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane) {
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane));
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const { return FromGlm(ToGlm(*this) * ToGlm(o)); }
Matrix4x4 Matrix4x4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(p.x, p.y, p.z, 1.f);
    // A point with w of 0 is returned undivided.
    float w = r.w != 0.f ? r.w : 1.f;
    return {r.x / w, r.y / w, r.z / w};
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(p.x, p.y, p.z, 1.f);
    return {r.x, r.y, r.z};
}
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // A w of 0 leaves out the translation, so directions are just rotated and scaled.
    glm::vec4 r = ToGlm(*this) * glm::vec4(v.x, v.y, v.z, 0.f);
    return {r.x, r.y, r.z};
}

namespace Mathf {
// Repeat(-30, 360) has floor -1 and gives 330. The clamp absorbs rounding error, so length itself
// can come back.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }

// From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b) {
    // The tolerance is relative, about 0.001 near 1000; the tiny second term lets two zeros pass
    // the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without the call: x = 1 gives 1 / 2.715 = 0.368. It stays between 0 and
    // 1 for long frames, so the spring does not blow up.
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // The speed cap may pull target nearer below, and the overshoot test needs the real goal.
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Unwraps the goal to the short way round: 350 to 10 aims at 370, so the result may leave [0,
    // 360).
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Round(float v) { return std::nearbyint(v); }  // default rounding mode is half to even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// The cast alone truncates toward zero; floor first makes -1.5 give -2.
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both signs agree, so b alone tells which end was passed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int SaturatingMultiply(int a, int b) {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // Equal signs overflow upwards and unlike signs downwards; a zero factor cannot get here.
    return (a < 0) == (b < 0) ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int SaturatingToInt(double v) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, which is undefined for values outside the int range.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace Mathf

}  // namespace mega
