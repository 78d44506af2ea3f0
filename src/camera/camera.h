// The scene's one camera: orbits its target with the arrow keys, zooms with Shift, rebuilds
// its projection and view every tick, and hands them to its graphics context for drawing.
#pragma once
#include <cstdint>

#include "math/types.h"

class CD3DContext;

/// The camera. One static instance exists (GetCamera, app/statics.h).
class CCamera {
 public:
  CCamera();
  virtual ~CCamera();

  /// Attaches the graphics context; zeroes Projection and View; Eye = (0, 10, 5).
  void Attach(CD3DContext* context);
  /// Sets the matrix whose translation row is looked at; none means the origin.
  void SetTarget(const Mat4* target);
  /// One tick: rebuilds Projection, moves Eye by the held keys of input, rebuilds View.
  void Update(uint32_t input);

  /// Hands View and Projection to the context's device with an identity world (drawing side:
  /// the camera's library sits above the graphics context's, so both live in camera.cpp).
  void Apply();
  /// The same with the given world matrix.
  void ApplyWorld(const Mat4* world);

  CD3DContext* Context;  ///< none until Attach
  Mat4 Projection;       ///< rebuilt every tick
  Mat4 View;             ///< world to camera, rebuilt every tick
  const Mat4* Target;    ///< translation row is the point looked at; none: the origin
  Vec3 Eye;              ///< camera position in world space
};

/// The identity matrix the game makes the camera's target.
extern const Mat4 DefaultTarget;
