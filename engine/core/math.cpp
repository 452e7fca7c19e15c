/*
 * Implements the rotation and matrix arithmetic behind object transforms. Angles enter and leave
 * in degrees, while the trigonometry runs in radians. Euler angles become a quaternion, TRS turns
 * that and a scale into matrix columns, and matrix products then chain such transforms with the
 * right operand applied first. The rotation formulas expect unit quaternions, and nothing here
 * normalizes one.
 */
#include "engine/core/math.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// The axis must have length 1 for the result to be a unit quaternion. Half the angle is used
// because rotating multiplies by the quaternion on both sides.
Quat AxisAngle(float ax, float ay, float az, float degrees) {
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {ax * s, ay * s, az * s, std::cos(h)};
}

float NormalizeDegrees(float d) {
  d = std::fmod(d, 360.0f);
  // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here; 750 has already
  // become 30.
  if (d < 0) d += 360.0f;
  return d;
}
}  // namespace

// The rightmost factor acts on a vector first, so swapping factors changes the resulting
// orientation.
Quat Quat::Euler(Vec3 e) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AxisAngle(0, 1, 0, e.y) * AxisAngle(1, 0, 0, e.x) * AxisAngle(0, 0, 1, e.z);
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler() for the ZXY order.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the value slightly past 1 or -1, where asin would return NaN.
  sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
  float ex = std::asin(sinX);
  float ey, ez;
  // Near X = 90 or -90 degrees, the Y and Z turns share one axis and both atan2 arguments of the
  // usual formulas approach zero. The whole turn is then given to Y: Euler({90, 30, 10}) reads
  // back as about (90, 20, 0), the same orientation.
  if (std::fabs(sinX) < 0.9999f) {
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  } else {
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {NormalizeDegrees(ex * kRadToDeg), NormalizeDegrees(ey * kRadToDeg), NormalizeDegrees(ez * kRadToDeg)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// With u = (x, y, z), t is 2 * cross(u, v) and the result is v + w * t + cross(u, t), cheaper than
// two quaternion products. For 90 degrees about Z, z and w are about 0.707; v = (1, 0, 0) gives ty
// = 1.414 and the result (0, 1, 0).
Vec3 Quat::Rotate(Vec3 v) const {
  // v' = q * v * q^-1, expanded.
  float tx = 2.0f * (y * v.z - z * v.y);
  float ty = 2.0f * (z * v.x - x * v.z);
  float tz = 2.0f * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

// Each of the first three columns is where a local axis lands after scaling and rotating, and the
// fourth is the translation. A point is therefore scaled first, then rotated, then moved.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 m;
  Vec3 cx = r.Rotate({1, 0, 0}) * s.x;
  Vec3 cy = r.Rotate({0, 1, 0}) * s.y;
  Vec3 cz = r.Rotate({0, 0, 1}) * s.z;
  m.m[0][0] = cx.x; m.m[0][1] = cx.y; m.m[0][2] = cx.z; m.m[0][3] = 0;
  m.m[1][0] = cy.x; m.m[1][1] = cy.y; m.m[1][2] = cy.z; m.m[1][3] = 0;
  m.m[2][0] = cz.x; m.m[2][1] = cz.y; m.m[2][2] = cz.z; m.m[2][3] = 0;
  m.m[3][0] = t.x; m.m[3][1] = t.y; m.m[3][2] = t.z; m.m[3][3] = 1;
  return m;
}

// Column c of the result is this matrix applied to column c of `o`, so parent * local takes a
// point from local space through the parent.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
  float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  // TRS matrices give w = 1 and skip the division; w = 0 has no finite point, so the undivided
  // values are returned.
  if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out column 3, so directions and offsets are rotated and scaled but not translated.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Inverse() const {
  // General inverse by cofactors, on a flat row-major copy.
  float a[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) a[r * 4 + c] = m[c][r];
  float inv[16];
  // The cofactors are stored already transposed, so inv only needs dividing by the determinant.
  // The signs and indices follow the row-major layout of a.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row, reusing the cofactors. A uniform scale of 2 gives inv[0] = 4 and
  // det = 8, hence 0.5 on the diagonal.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  if (det == 0) return r;  // singular (a zero scale): identity, as a degenerate fallback
  float invDet = 1.0f / det;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c][row] = inv[row * 4 + c] * invDet;
  return r;
}

}  // namespace engine
