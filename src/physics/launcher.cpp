// The launcher aim: heading from the cursor through the camera's axes, lean from the cursor's
// distance to the centre, and a frame squared up without twist about the up axis.
#include "physics/launcher.h"

#include <cmath>

#include "math/matrix.h"
#include "math/trig.h"
#include "math/vector.h"
#include "physics/ball_pool.h"

void LauncherAim(float aimX, float aimY, const Mat4* view) {
  static constexpr Mat4 NoView = {};
  const Mat4& v = view ? *view : NoView;
  const double x = aimX, y = aimY;
  const float heading =
      static_cast<float>(MathAtan2(x * v.m[0][0] - y * v.m[0][1], x * v.m[2][0] - y * v.m[2][1]));
  float lean = static_cast<float>(std::sqrt(x * x + y * y));
  if (lean >= LauncherMaxLean) lean = LauncherMaxLean;

  Mat4 tilt, turn, l;
  MatrixRotationX(&tilt, lean);
  MatrixRotationY(&turn, heading);
  MatrixMultiply(&l, &tilt, &turn);

  const Vec3 up = {l.m[1][0], l.m[1][1], l.m[1][2]};
  Vec3 row0 = {up.y, -up.x, 0.0f};
  Vec3Normalize(&row0, &row0);
  Vec3 row2;
  Vec3Cross(&row2, &row0, &up);
  l.m[0][0] = row0.x;
  l.m[0][1] = row0.y;
  l.m[0][2] = row0.z;
  l.m[2][0] = row2.x;
  l.m[2][1] = row2.y;
  l.m[2][2] = row2.z;
  LauncherMatrices[0] = l;
}

Vec3 LauncherUpAxis() {
  const Mat4& l = LauncherMatrices[0];
  return Vec3{l.m[1][0], l.m[1][1], l.m[1][2]};
}
