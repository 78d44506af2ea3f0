// The scene's camera: once per tick a fixed perspective projection, a move of the eye by the
// held arrow keys (an orbit around the target, or nearer and further with Shift, nothing
// with Ctrl), and the view matrix looking from the eye at the target; and the hand-over of
// its matrices to its graphics context for drawing.
#include "camera/camera.h"

#include <cmath>

#include "graphics/d3d_context.h"
#include "input/input_bits.h"
#include "math/matrix.h"
#include "math/vector.h"

const Mat4 DefaultTarget = Mat4Identity;

namespace {

/// The world's up direction.
constexpr Vec3 WorldUp = {0.0f, 1.0f, 0.0f};

/// The left-handed perspective projection: near plane 1, far plane 1000, x scale 2 and
/// y scale 30/11, whatever the window's size.
Mat4 CameraProjection() {
  Mat4 p = {};
  p.m[0][0] = 2.0f;
  p.m[1][1] = static_cast<float>(30.0 / 11.0);
  p.m[2][2] = static_cast<float>(1000.0 / 999.0);
  p.m[2][3] = 1.0f;
  p.m[3][2] = static_cast<float>(-1000.0 / 999.0);
  return p;
}

/// eye += scale * axis, each component formed in double and rounded once.
void MoveEye(Vec3* eye, float scale, const Vec3& axis) {
  eye->x = static_cast<float>(static_cast<double>(eye->x) + static_cast<double>(scale) * axis.x);
  eye->y = static_cast<float>(static_cast<double>(eye->y) + static_cast<double>(scale) * axis.y);
  eye->z = static_cast<float>(static_cast<double>(eye->z) + static_cast<double>(scale) * axis.z);
}

}  // namespace

CCamera::CCamera() : Context(nullptr), Projection{}, View{}, Target(nullptr), Eye{0, 0, 0} {}

CCamera::~CCamera() {}

void CCamera::Attach(CD3DContext* context) {
  Context = context;
  Projection = Mat4{};
  View = Mat4{};
  Eye = Vec3{0.0f, 10.0f, 5.0f};
}

void CCamera::SetTarget(const Mat4* target) { Target = target; }

void CCamera::Update(uint32_t input) {
  Projection = CameraProjection();
  const Vec3 target =
      Target ? Vec3{Target->m[3][0], Target->m[3][1], Target->m[3][2]} : Vec3{0.0f, 0.0f, 0.0f};

  // The axes of the current eye: the inverse of the look-at from the eye to the target has
  // the rows -right, up, -forward. An eye at the target has no axes (and no distance to
  // move by); they stay zero.
  Mat4 lookAt;
  MatrixLookAt(&lookAt, &Eye, &target, &WorldUp);
  Mat4 axes = {};
  MatrixInverse(&axes, nullptr, &lookAt);
  const Vec3 right = {-axes.m[0][0], -axes.m[0][1], -axes.m[0][2]};
  const Vec3 up = {axes.m[1][0], axes.m[1][1], axes.m[1][2]};
  const Vec3 forward = {-axes.m[2][0], -axes.m[2][1], -axes.m[2][2]};

  // Every move is 1 % of the distance before the move.
  const Vec3 offset = Vec3Sub(Eye, target);
  const float distance = static_cast<float>(std::sqrt(Vec3LengthSq(offset)));
  const float step = static_cast<float>(0.01 * distance);

  const bool shift = (input & InputShift) != 0;
  const bool control = (input & InputControl) != 0;
  if (!shift && !control) {
    if (input & InputLeft) MoveEye(&Eye, -step, right);
    if (input & InputRight) MoveEye(&Eye, step, right);
    // The limits keep the angle of view between looking down steeply and nearly level; they
    // are tested before the step, so one step may pass them slightly.
    if ((input & InputDown) && up.y < 0.95) MoveEye(&Eye, -step, up);
    if ((input & InputUp) && up.y > 0.35) MoveEye(&Eye, step, up);
  } else if (shift && !control) {
    if (input & InputUp) MoveEye(&Eye, step, forward);
    if (input & InputDown) MoveEye(&Eye, -step, forward);
  }

  // The view from the new eye: the look-at from the target to the eye has the rotation of
  // the view (columns right, up, forward); its translation is the eye turned into view space.
  MatrixLookAt(&View, &target, &Eye, &WorldUp);
  Vec3 eyeInView;
  Vec3TransformNormal(&eyeInView, &Eye, &View);
  View.m[3][0] = -eyeInView.x;
  View.m[3][1] = -eyeInView.y;
  View.m[3][2] = -eyeInView.z;
}

void CCamera::Apply() {
  if (!Context) return;
  Context->SetTransforms(&View, nullptr);
  PlatformSetTransform(Context->Device, TransformProjection, &Projection.m[0][0]);
}

void CCamera::ApplyWorld(const Mat4* world) {
  if (!Context) return;
  Context->SetTransforms(&View, world);
  PlatformSetTransform(Context->Device, TransformProjection, &Projection.m[0][0]);
}
