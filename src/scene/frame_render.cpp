// One frame of the scene, in a fixed order: light, clear, field, launcher and balls, the two
// stencil passes of the shadow volumes, the shadow tint, particles, caption, menu, frame rate.
#include "scene/frame_render.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "overlay/menu.h"
#include "platform/platform_device.h"
#include "profiler/profiler.h"
#include "scene/ball_visuals.h"
#include "scene/field_draw.h"
#include "scene/particles.h"

namespace {

/// The frame-rate text.
char FpsText[32];

DeviceLight SceneLight() {
  DeviceLight light = {};
  light.type = LightPoint;
  light.diffuse = {1.0f, 0.95f, 0.9f, 0.0f};
  light.specular = {0, 0, 0, 0};
  light.ambient = {0.6f, 0.5f, 0.7f, 0.0f};
  light.position[0] = SceneLightPosition.x;
  light.position[1] = SceneLightPosition.y;
  light.position[2] = SceneLightPosition.z;
  light.range =
      static_cast<float>(std::sqrt(static_cast<double>(std::numeric_limits<float>::max())));
  light.attenuation0 = 1.0f;
  return light;
}

}  // namespace

void RenderFrame(CD3DContext* c, CCamera* camera) {
  PlatformDevice* device = c->Device;
  DeviceLight light = SceneLight();
  PlatformSetLight(device, 0, &light);
  PlatformLightEnable(device, 0, true);
  c->SetLightPosition(SceneLightPosition);
  c->SetViewport(nullptr);
  PlatformClear(device, ClearTarget | ClearZBuffer | ClearStencil, 0x00000080u, 1.0f, 0);
  c->SetViewport(nullptr);
  if (!PlatformBeginScene(device)) return;
  c->ResetRenderStates(-1);

  ProfilerMark(1, 0xFFC00000u, "背景");
  DrawField(c, camera);
  ProfilerMark(1, 0xFF00C000u, "ボール");
  DrawBalls(c, camera);
  ProfilerMark(1, 0xFF404080u, "影");

  // Shadow volumes: depth-pass stencil counting, no colour and no depth written.
  c->ResetRenderStates(-1);
  PlatformSetRenderState(device, RsZWriteEnable, 0);
  PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
  PlatformSetRenderState(device, RsDestBlend, BlendOne);
  PlatformSetRenderState(device, RsSrcBlend, BlendZero);
  PlatformSetRenderState(device, RsStencilEnable, 1);
  PlatformSetRenderState(device, RsStencilFunc, CmpAlways);
  PlatformSetRenderState(device, RsStencilPass, StencilOpIncrSat);
  PlatformSetRenderState(device, RsStencilZFail, StencilOpKeep);
  PlatformSetRenderState(device, RsStencilFail, StencilOpKeep);
  PlatformSetRenderState(device, RsCullMode, CullCcw);
  DrawFieldShadowVolume(c, camera);
  DrawBallShadowVolumes(c, camera);
  PlatformSetRenderState(device, RsStencilPass, StencilOpDecrSat);
  PlatformSetRenderState(device, RsCullMode, CullCw);
  DrawFieldShadowVolume(c, camera);
  DrawBallShadowVolumes(c, camera);

  // The tint over every pixel whose stencil count is above 0.
  PlatformSetRenderState(device, RsCullMode, CullCcw);
  PlatformSetRenderState(device, RsStencilFunc, CmpLess);
  PlatformSetRenderState(device, RsStencilRef, 0);
  PlatformSetRenderState(device, RsStencilPass, StencilOpKeep);
  PlatformSetRenderState(device, RsDestBlend, BlendInvSrcAlpha);
  PlatformSetRenderState(device, RsSrcBlend, BlendSrcAlpha);
  FillScreen2D(c, 0x60000000u, nullptr);

  ProfilerMark(1, 0xFFC0C0F0u, "パーティクル");
  ParticleSystemDraw(c, camera);
  BeginText2D(c, nullptr);
  DrawText2D(c, 24, 400, "Kulo01\nRelease", 0);
  camera->Apply();
  InGameMenuDraw(c);
  std::snprintf(FpsText, sizeof FpsText, "%.2ffps", static_cast<double>(c->Clock.AverageFps));
  BeginText2DSpaced(c, 13, 20);
  DrawText2D(c, 520, 8, FpsText, 0);
  PlatformEndScene(device);
  c->ResetRenderStates(-1);
}
