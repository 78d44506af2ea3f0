// Stand-in for handing the camera's matrices to the device, until mesh drawing exists.
#include "app/camera.h"

void CCamera::Apply() {}
void CCamera::ApplyWorld(const Mat4*) {}
