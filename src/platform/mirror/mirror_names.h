// The names a real backend's graphics take when it is built as the mirror: a second copy of its
// display and 3D device, linked beside the headless backend, that the headless display and device
// forward their calls to so that a headless run can draw real pixels (kulo01-sim --frames).
//
// The build force-includes this file (-include) into every source of a mirror library: each
// handle type and entry point of platform_display.h and platform_device.h, the window handle and
// the frame read-back then carry the Mirror prefix, so that they neither clash with the headless
// backend's at link time nor share a class name with its types. The sources themselves stay as
// they are. An entry point missing here shows up as a duplicate symbol when kulo01-sim links.
#pragma once

// Handle types.
#define PlatformWindow MirrorWindow
#define PlatformDisplay MirrorDisplay
#define PlatformSurface MirrorSurface
#define PlatformPalette MirrorPalette
#define Platform3D Mirror3D
#define PlatformDevice MirrorDevice

// The display and its surfaces.
#define PlatformCreateDisplay MirrorCreateDisplay
#define PlatformReleaseDisplay MirrorReleaseDisplay
#define PlatformEnumDisplayModes MirrorEnumDisplayModes
#define PlatformSetCooperativeLevel MirrorSetCooperativeLevel
#define PlatformSetDisplayMode MirrorSetDisplayMode
#define PlatformRestoreDisplayMode MirrorRestoreDisplayMode
#define PlatformCreateSurface MirrorCreateSurface
#define PlatformReleaseSurface MirrorReleaseSurface
#define PlatformGetAttachedSurface MirrorGetAttachedSurface
#define PlatformAddAttachedSurface MirrorAddAttachedSurface
#define PlatformDeleteAttachedSurfaces MirrorDeleteAttachedSurfaces
#define PlatformSetClipWindow MirrorSetClipWindow
#define PlatformSurfaceIsLost MirrorSurfaceIsLost
#define PlatformRestoreSurface MirrorRestoreSurface
#define PlatformRestoreAllSurfaces MirrorRestoreAllSurfaces
#define PlatformFlip MirrorFlip
#define PlatformBlit MirrorBlit
#define PlatformGetSurfaceDesc MirrorGetSurfaceDesc
#define PlatformLockSurface MirrorLockSurface
#define PlatformUnlockSurface MirrorUnlockSurface
#define PlatformCreatePalette MirrorCreatePalette
#define PlatformReleasePalette MirrorReleasePalette
#define PlatformSetSurfacePalette MirrorSetSurfacePalette

// The 3D object and the device.
#define PlatformGet3D MirrorGet3D
#define PlatformRelease3D MirrorRelease3D
#define PlatformEnumDepthFormats MirrorEnumDepthFormats
#define PlatformCreateDevice MirrorCreateDevice
#define PlatformReleaseDevice MirrorReleaseDevice
#define PlatformGetDeviceCaps MirrorGetDeviceCaps
#define PlatformEnumTextureFormats MirrorEnumTextureFormats
#define PlatformSetRenderState MirrorSetRenderState
#define PlatformSetTextureStageState MirrorSetTextureStageState
#define PlatformSetTexture MirrorSetTexture
#define PlatformSetTransform MirrorSetTransform
#define PlatformSetLight MirrorSetLight
#define PlatformLightEnable MirrorLightEnable
#define PlatformSetMaterial MirrorSetMaterial
#define PlatformSetViewport MirrorSetViewport
#define PlatformClear MirrorClear
#define PlatformBeginScene MirrorBeginScene
#define PlatformEndScene MirrorEndScene
#define PlatformDrawPrimitive MirrorDrawPrimitive
#define PlatformDrawIndexedPrimitive MirrorDrawIndexedPrimitive

// Reading frames back and writing them.
#define PlatformCaptureFrame MirrorCaptureFrame
#define PlatformCaptureSurface MirrorCaptureSurface
#define WritePng MirrorWritePng
