// Mesh drawing: the world and view bookkeeping, the light vector, the default device state,
// and the batch walk with its commands, materials and highlight coordinates.
#include <cstring>

#include "graphics/d3d_context.h"
#include "graphics/mesh_format.h"
#include "math/matrix.h"
#include "math/vector.h"

namespace {

void SetTransform(PlatformDevice* device, uint32_t slot, const Mat4& m) {
  PlatformSetTransform(device, slot, &m.m[0][0]);
}

// Reads 16 bytes as four consecutive floats. DrawMesh calls it at material offsets 0, 16, 32 and
// 48, and the single float at 64 completes the 68 bytes of a material.
DeviceColor LoadColor(const uint8_t* p) {
  return DeviceColor{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8), LoadF32(p + 12)};
}

/// The highlight coordinate of every vertex of a batch: the light mirrored at the vertex
/// normal, against the view direction, mapped from -1..1 to 0..1.
void WriteHighlight(Extent mesh, const MeshBatch& b, const Vec3& l, const Vec3& e) {
  // The stride is widened to 64 bits before the multiplication, so a large batch cannot overflow
  // the offset. ReadMeshBatch has already checked that the stride equals the vertex size and that
  // both offsets lie inside a vertex.
  for (int32_t i = 0; i < b.vertexCount; ++i) {
    uint8_t* v = mesh.data + b.vertices + static_cast<int64_t>(b.highlightStride) * i;
    const uint8_t* np = v + b.highlightNormal;
    const Vec3 n = {LoadF32(np), LoadF32(np + 4), LoadF32(np + 8)};
    // With d = -2(l·n), l + d·n mirrors l at a unit normal. For l = (0, 0, -1) and n = (0, 0, 1),
    // l·n is -1 and d is 2, so r is (0, 0, 1); against e = (0, 0, 1) that gives u = (1 + 1) * 0.5
    // = 1.
    const float d =
        static_cast<float>(-2.0 * (static_cast<double>(l.x) * n.x + static_cast<double>(l.z) * n.z +
                                   static_cast<double>(l.y) * n.y));
    const Vec3 r = {static_cast<float>(l.x + static_cast<double>(d) * n.x),
                    static_cast<float>(l.y + static_cast<double>(d) * n.y),
                    static_cast<float>(l.z + static_cast<double>(d) * n.z)};
    const float u =
        static_cast<float>((static_cast<double>(r.z) * e.z + static_cast<double>(r.y) * e.y +
                            static_cast<double>(r.x) * e.x + 1.0) *
                           0.5);
    // Only the first component of the coordinate is written, straight into the mesh's own bytes,
    // so the mesh memory must be writable. The copy also works when the float is not aligned.
    std::memcpy(v + b.highlightTexCoord, &u, 4);
  }
}

}  // namespace

// Must run before DrawMesh for each new placement: besides setting the device, it keeps the world
// and world-view matrices whose inverses DrawMesh uses for highlights. A null world means the mesh
// is already in world space.
void CD3DContext::SetTransforms(const Mat4* view, const Mat4* world) {
  SetTransform(Device, TransformView, *view);
  if (world) {
    WorldMatrix = *world;
    MatrixMultiply(&WorldViewMatrix, world, view);
  } else {
    WorldMatrix = Mat4Identity;
    WorldViewMatrix = *view;
  }
  SetTransform(Device, TransformWorld, WorldMatrix);
}

// The vector is given in world space and normalised here; DrawMesh later turns it into mesh space
// without applying any translation.
void CD3DContext::SetLightDirection(const Vec3& direction) {
  Vec3Normalize(&LightVector, &direction);
  LightIsPosition = 0;
}

// The position is kept as given, because its length matters until DrawMesh has moved it into mesh
// space and normalised it there.
void CD3DContext::SetLightPosition(const Vec3& position) {
  LightVector = position;
  LightIsPosition = 1;
}

void SetVertexColourStates(PlatformDevice* d) {
  PlatformSetRenderState(d, RsShadeMode, ShadeGouraud);
  PlatformSetRenderState(d, RsDiffuseMaterialSource, MaterialFromColor1);
  PlatformSetRenderState(d, RsSpecularMaterialSource, MaterialFromColor2);
  PlatformSetRenderState(d, RsAmbientMaterialSource, MaterialFromColor1);
  PlatformSetRenderState(d, RsLighting, 0);
  PlatformSetRenderState(d, RsSpecularEnable, 0);
  PlatformSetRenderState(d, RsLocalViewer, 0);
  PlatformSetTexture(d, 0, nullptr);
}

// At stage 0 the current argument is the diffuse colour, so texture and vertex colour are
// multiplied, in alpha as well. An alpha of 0.25 then blends a quarter of the new pixel with three
// quarters of the old one.
void SetAlphaTexturedStates(PlatformDevice* d) {
  PlatformSetTextureStageState(d, 0, TsColorOp, TexOpModulate);
  PlatformSetTextureStageState(d, 0, TsColorArg1, TexArgTexture);
  PlatformSetTextureStageState(d, 0, TsColorArg2, TexArgCurrent);
  PlatformSetTextureStageState(d, 0, TsAlphaOp, TexOpModulate);
  PlatformSetTextureStageState(d, 0, TsAlphaArg1, TexArgTexture);
  PlatformSetTextureStageState(d, 0, TsAlphaArg2, TexArgCurrent);
  PlatformSetTextureStageState(d, 0, TsMagFilter, MagFilterLinear);
  PlatformSetTextureStageState(d, 0, TsMinFilter, MinFilterLinear);
  PlatformSetTextureStageState(d, 0, TsMipFilter, MipFilterNone);
  for (uint32_t stage = 1; stage < TextureStageCount; ++stage) {
    PlatformSetTexture(d, stage, nullptr);
    PlatformSetTextureStageState(d, stage, TsColorOp, TexOpDisable);
    PlatformSetTextureStageState(d, stage, TsAlphaOp, TexOpDisable);
  }
  PlatformSetRenderState(d, RsDestBlend, BlendInvSrcAlpha);
  PlatformSetRenderState(d, RsSrcBlend, BlendSrcAlpha);
  PlatformSetRenderState(d, RsAlphaBlendEnable, 1);
}

// The argument is ignored. Mesh commands change device state that stays set after the mesh, and
// this brings the states listed here back to a known start.
void CD3DContext::ResetRenderStates(int32_t) {
  PlatformDevice* d = Device;
  PlatformSetRenderState(d, RsZWriteEnable, 1);
  PlatformSetRenderState(d, RsStencilEnable, 0);
  PlatformSetRenderState(d, RsCullMode, CullCcw);
  SetVertexColourStates(d);
  for (uint32_t s = 0; s < TextureStageCount; ++s) {
    PlatformSetTexture(d, s, nullptr);
    // Each stage reads the texture coordinate set of its own number until a command says
    // otherwise.
    PlatformSetTextureStageState(d, s, TsTexCoordIndex, s);
    if (s == 0) {
      PlatformSetTextureStageState(d, s, TsColorOp, TexOpModulate);
      PlatformSetTextureStageState(d, s, TsColorArg1, TexArgTexture);
      PlatformSetTextureStageState(d, s, TsColorArg2, TexArgDiffuse);
      PlatformSetTextureStageState(d, s, TsAlphaOp, TexOpModulate);
      PlatformSetTextureStageState(d, s, TsAlphaArg1, TexArgTexture);
      PlatformSetTextureStageState(d, s, TsAlphaArg2, TexArgDiffuse);
    } else {
      PlatformSetTextureStageState(d, s, TsColorOp, TexOpDisable);
      PlatformSetTextureStageState(d, s, TsAlphaOp, TexOpDisable);
    }
    PlatformSetTextureStageState(d, s, TsMagFilter, MagFilterFlatCubic);
    PlatformSetTextureStageState(d, s, TsMinFilter, MinFilterAnisotropic);
  }
  // The blend factors are set although blending ends up off, so code that turns blending on gets
  // ordinary alpha blending without setting them again.
  PlatformSetRenderState(d, RsDestBlend, BlendInvSrcAlpha);
  PlatformSetRenderState(d, RsSrcBlend, BlendSrcAlpha);
  PlatformSetRenderState(d, RsAlphaBlendEnable, 0);
}

// Returns 0 when the whole mesh was drawn or has no batches, and -1 on damage or a refused device
// call. Batches are checked one at a time, so those before a failure have already been drawn and
// their state changes remain.
int32_t CD3DContext::DrawMesh(Extent mesh, const TextureGroup* group) {
  MeshWalk walk;
  if (!BeginMeshWalk(mesh, &walk, nullptr)) return -1;
  if (walk.count == 0) return 0;

  // A singular matrix has no inverse; identity stands in for it.
  Mat4 wi = Mat4Identity, wvi = Mat4Identity;
  MatrixInverse(&wi, nullptr, &WorldMatrix);
  MatrixInverse(&wvi, nullptr, &WorldViewMatrix);
  // The third row of the inverse is the view's z axis carried back into mesh space, where the
  // vertex normals are. It is not normalised, so a scaling world matrix also scales it.
  const Vec3 e = {wvi.m[2][0], wvi.m[2][1], wvi.m[2][2]};
  Vec3 l = {0, 0, 0};
  bool lightDone = false;

  MeshBatch b;
  MeshStep step;
  while ((step = StepMeshWalk(&walk, &b, nullptr)) == MeshStep::Batch) {
    for (int32_t c = 0; c < b.commandCount; ++c) {
      MeshCommand cmd = MeshBatchCommand(mesh, b, c);
      // The sign of the stage selects the kind of command: negative sets a render state, otherwise
      // a non-zero state sets a texture stage state, and state 0 binds a texture.
      if (cmd.stage < 0) {
        PlatformSetRenderState(Device, cmd.state, cmd.value);
      } else if (cmd.state != 0) {
        PlatformSetTextureStageState(Device, static_cast<uint32_t>(cmd.stage), cmd.state,
                                     cmd.value);
      } else {
        // The value is read as signed, so 0xFFFFFFFF becomes slot -1. A negative slot, one past
        // the group's count or a missing group binds no texture, which unbinds whatever the stage
        // had.
        int32_t slot = static_cast<int32_t>(cmd.value);
        PlatformSurface* texture = nullptr;
        if (slot >= 0 && group && slot < group->Count) texture = group->Slots[slot].Surface;
        PlatformSetTexture(Device, static_cast<uint32_t>(cmd.stage), texture);
      }
    }
    // A batch without a material leaves the device's material alone, so it draws with the last one
    // set.
    if (b.material >= 0) {
      const uint8_t* p = mesh.data + b.material;
      DeviceMaterial m = {LoadColor(p), LoadColor(p + 16), LoadColor(p + 32), LoadColor(p + 48),
                          LoadF32(p + 64)};
      if (!PlatformSetMaterial(Device, &m)) return -1;
    }
    if (b.highlight >= 0) {
      // The light in mesh space is the same for the whole mesh, so it is worked out once, at the
      // first batch that has a highlight.
      if (!lightDone) {
        if (LightIsPosition == 0) {
          Vec3TransformNormal(&l, &LightVector, &wi);
        } else {
          Vec3 p;
          // A position needs the translation too. Normalising the result gives the direction from
          // the mesh's origin to the light, and every vertex uses that one direction.
          Vec3TransformCoord(&p, &LightVector, &wi);
          Vec3Normalize(&l, &p);
        }
        lightDone = true;
      }
      // Must come before the draw call, which reads the vertices from the same bytes.
      WriteHighlight(mesh, b, l, e);
    }
    if (!PlatformDrawPrimitive(Device, PrimitiveTriangleStrip, b.vertexFormat,
                               mesh.data + b.vertices, static_cast<uint32_t>(b.vertexCount), 0))
      return -1;
  }
  return step == MeshStep::End ? 0 : -1;
}
