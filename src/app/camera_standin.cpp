// Stand-in camera: stays at its start position looking at the origin, until the real camera
// exists.
#include "app/camera.h"

#include "sound/sound_system.h"

const Mat4 DefaultTarget = Mat4Identity;

namespace {
CCamera* Current = nullptr;
}

CCamera::CCamera() : Context(nullptr), Projection{}, View{}, Target(nullptr), Eye{0, 0, 0} {
  Current = this;
}
CCamera::~CCamera() {
  if (Current == this) Current = nullptr;
}
void CCamera::Attach(CD3DContext* context) {
  Context = context;
  Projection = Mat4{};
  View = Mat4{};
  Eye = Vec3{0, 10.0f, 5.0f};
}
void CCamera::SetTarget(const Mat4* target) { Target = target; }
void CCamera::Update(uint32_t) {}
CCamera* GetCamera() { return Current; }
void CameraTick(int32_t, uint32_t) { GetSoundSystem()->SetListenerFromView(&GetCamera()->View); }
