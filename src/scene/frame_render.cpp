// One frame of the scene, in a fixed order: light, clear, field, launcher and balls, the two
// stencil passes of the shadow volumes, the shadow tint, particles, caption, menu, frame rate.
#include "scene/frame_render.h"

#include <cmath>
#include <cstdio>
#include <cstring>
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

/// The notice and the ticks it has left.
constexpr size_t NoticeCapacity = 96;
char NoticeText[NoticeCapacity];
int32_t NoticeTicks = 0;

/// The frame-rate text's layout: the default cell, 13 units apart.
constexpr int32_t FpsAdvance = 13;
constexpr int32_t FpsLeft = 520;
constexpr int32_t FpsRightMargin = 8;

/// The notice's layout: glyphs of the caption's shape on a dark band, centred above the
/// caption; 12 apart, or closer for a line that would not fit the overlay otherwise.
constexpr int32_t NoticeAdvance = 12;
constexpr int32_t NoticeWidest = VirtualScreenWidth - 16;
constexpr int32_t NoticeTop = 372;

// Zero-initialising leaves the other attenuation terms at 0, so with attenuation0 at 1 the light
// does not weaken with distance. The position is the same constant the ball shadows are aimed
// from, which keeps shading and shadows in agreement.
DeviceLight SceneLight() {
  DeviceLight light = {};
  light.type = LightPoint;
  light.diffuse = {1.0f, 0.95f, 0.9f, 0.0f};
  light.specular = {0, 0, 0, 0};
  light.ambient = {0.6f, 0.5f, 0.7f, 0.0f};
  light.position[0] = SceneLightPosition.x;
  light.position[1] = SceneLightPosition.y;
  light.position[2] = SceneLightPosition.z;
  // About 1.84e19, the largest range whose square still fits in a float.
  light.range =
      static_cast<float>(std::sqrt(static_cast<double>(std::numeric_limits<float>::max())));
  light.attenuation0 = 1.0f;
  return light;
}

/// Draws the notice, when there is one.
void DrawNotice(CD3DContext* c) {
  if (NoticeTicks <= 0) return;
  const int32_t length = static_cast<int32_t>(std::strlen(NoticeText));
  int32_t advance = NoticeAdvance;
  if (length * advance > NoticeWidest) advance = NoticeWidest / length;
  // The default cell is 20 x 22 for an advance of 18: the same shape, smaller.
  const int16_t cellWidth = static_cast<int16_t>(advance * 20 / 18);
  const TextStyle style = {cellWidth, static_cast<int16_t>(cellWidth * 22 / 20),
                           static_cast<int16_t>(advance), 16, 0xFFFFFFFFu};
  const int32_t width = (length - 1) * advance + cellWidth;
  const int32_t x = (VirtualScreenWidth - width) / 2;
  BeginFill2D(c);
  FillRect2D(c, x - 6, NoticeTop - 4, width + 12, style.cellHeight + 8, 0xA0000000u, nullptr);
  BeginText2D(c, &style);
  DrawTextLine2D(c, x, NoticeTop, NoticeText, style);
}

}  // namespace

bool FrameOverlaysShown = true;

void ShowFrameNotice(const char* text, int32_t ticks) {
  if (!text || ticks <= 0) {
    NoticeTicks = 0;
    NoticeText[0] = 0;
    return;
  }
  std::snprintf(NoticeText, sizeof NoticeText, "%s", text);
  NoticeTicks = ticks;
}

void FrameNoticeTick() {
  if (NoticeTicks > 0 && --NoticeTicks == 0) NoticeText[0] = 0;
}

const char* FrameNotice() { return NoticeTicks > 0 ? NoticeText : nullptr; }

int32_t FrameRateTextX(int32_t length) {
  if (length <= 0) return FpsLeft;
  const int32_t width = (length - 1) * FpsAdvance + DefaultTextStyle.cellWidth;
  const int32_t right = VirtualScreenWidth - FpsRightMargin;
  return FpsLeft + width <= right ? FpsLeft : right - width;
}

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
  if (FrameOverlaysShown) DrawText2D(c, 24, 400, "Kulo01\nRelease", 0);
  camera->Apply();
  InGameMenuDraw(c);
  // No rate is shown until the first second's frames have given one.
  if (FrameOverlaysShown && c->Clock.AverageFps > 0) {
    std::snprintf(FpsText, sizeof FpsText, "%.2ffps", static_cast<double>(c->Clock.AverageFps));
    BeginText2DSpaced(c, FpsAdvance, 20);
    DrawText2D(c, FrameRateTextX(static_cast<int32_t>(std::strlen(FpsText))), 8, FpsText, 0);
  }
  DrawNotice(c);
  PlatformEndScene(device);
  c->ResetRenderStates(-1);
}
