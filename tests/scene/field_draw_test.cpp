// The fixed draws of the field and the launcher: each applies the camera, then draws its mesh
// with its texture group on the context.
#include "scene/field_draw.h"

#include "camera/camera.h"
#include "graphics/field_assets.h"
#include "graphics/graphics_fixture.h"
#include "scene/model_registry.h"

namespace {

using FieldDrawTest = DrawingTest;

TEST_F(FieldDrawTest, FieldAndLauncherDrawTheirMeshesThroughTheCamera) {
  TestBatch b;
  b.commands = {MeshCommand{0, 0, 0}};  // binds slot 0 on stage 0
  b.vertices = NormalVertices({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  b.vertexCount = 3;
  Placed fieldMesh(MeshOf({b}));
  // Two batches against the field mesh's one, so the draw count tells which mesh was drawn.
  Placed shadowMesh(MeshOf({b, b}));
  Placed image(ImageChain({Solid32(1, 1, 0)}));
  CCamera camera;
  camera.Attach(ctx.get());
  camera.View = Mat4Identity;
  camera.Projection = Mat4Identity;
  Field.mesh = fieldMesh.extent();
  Field.shadowMesh = shadowMesh.extent();
  Field.texture = ctx->CreateTexture(image.extent(), 1);
  ASSERT_NE(Field.texture, nullptr);

  // The recording is emptied before each draw under test, so index 0 and the counts below refer to
  // that draw alone.
  HeadlessClearCalls();
  EXPECT_EQ(DrawField(ctx.get(), &camera), 0);
  EXPECT_EQ(CallsOf(DeviceCallKind::SetTexture)[0].texture, Field.texture->Slots[0].Surface);
  EXPECT_EQ(CallsOf(DeviceCallKind::Transform).size(), 3u);
  HeadlessClearCalls();
  EXPECT_EQ(DrawFieldShadowVolume(ctx.get(), &camera), 0);
  EXPECT_EQ(CallsOf(DeviceCallKind::Draw).size(), 2u);
  // The batches still carry the command that binds slot 0, but the volume is drawn without a
  // texture, so the bind sets null.
  EXPECT_EQ(CallsOf(DeviceCallKind::SetTexture)[0].texture, nullptr);
  EXPECT_EQ(DrawField(ctx.get(), nullptr), -1);
  EXPECT_EQ(DrawFieldShadowVolume(nullptr, &camera), -1);

  EXPECT_EQ(RegisterModelSlot(1, fieldMesh.extent(), Field.texture), 0);
  // Slot 1 is filled by now, yet the launcher draw fails: it depends on slot 0.
  EXPECT_EQ(DrawLauncher(&Mat4Identity, ctx.get(), &camera), -1);  // nothing registered
  EXPECT_EQ(RegisterModelSlot(0, fieldMesh.extent(), Field.texture), 1);
  Mat4 world = Mat4Identity;
  // Row 3, column 2 is the z translation, flat element 3 * 4 + 2 = 14 in the device's matrix.
  world.m[3][2] = 4;
  HeadlessClearCalls();
  EXPECT_EQ(DrawLauncher(&world, ctx.get(), &camera), 0);
  EXPECT_EQ(HeadlessDevice().transform[TransformWorld][14], 4.0f);
  EXPECT_EQ(CallsOf(DeviceCallKind::Draw).size(), 1u);
  // Slot 0 and Field outlive this test but its local meshes do not, so both are emptied here.
  RegisterModelSlot(0, Extent{nullptr, 0}, nullptr);
  Field = FieldAssets{};
}

}  // namespace
