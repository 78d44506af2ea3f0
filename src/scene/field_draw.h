// The two fixed draws of the field: its mesh and its shadow volume, through the camera.
#pragma once
#include <cstdint>

class CD3DContext;
class CCamera;

/// The camera's transforms with an identity world, then the field mesh with its texture, on
/// context: the result of CD3DContext::DrawMesh (-1 without a context or camera).
int32_t DrawField(CD3DContext* context, CCamera* camera);

/// The same for the field's shadow volume, with no texture group.
int32_t DrawFieldShadowVolume(CD3DContext* context, CCamera* camera);
