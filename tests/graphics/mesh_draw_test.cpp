// Mesh drawing: the batch walk with commands, materials, texture bindings and highlight
// coordinates; damaged meshes; transforms and the default state.
#include <cmath>
#include <numbers>

#include "graphics/field_assets.h"
#include "graphics/mesh_format.h"
#include "graphics_fixture.h"
#include "math/matrix.h"

namespace {

using MeshDrawTest = DrawingTest;

// Fills the material's 17 consecutive floats with base, base + 1 and so on, so that any member
// tells its own position: with base 100, diffuse.r is 100 and power, the last one, is 116. This
// relies on the members lying without gaps from diffuse.r onward, as MeshOf also does when it
// writes them out.
DeviceMaterial Material(float base) {
  DeviceMaterial m;
  float* f = &m.diffuse.r;
  for (int i = 0; i < 17; ++i) f[i] = base + static_cast<float>(i);
  return m;
}

// Stage -1 marks the command as a render state; with a stage from 0 up, the same record addresses
// a texture stage.
MeshCommand Rs(uint16_t state, uint32_t value) { return MeshCommand{-1, state, value}; }
MeshCommand Ts(int8_t stage, uint16_t state, uint32_t value) {
  return MeshCommand{stage, state, value};
}
// State 0 on a texture stage turns the command into a texture binding whose value is a slot of the
// group. The cast keeps the bits of a negative slot, so -1 travels as 0xFFFFFFFF.
MeshCommand Bind(int8_t stage, int32_t slot) {
  return MeshCommand{stage, 0, static_cast<uint32_t>(slot)};
}

// Copies the four bytes instead of casting the pointer, which avoids reading a float through a
// byte buffer's address with the wrong type.
float FloatAt(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// Three batches with 3, 0 and 2 commands give different material offsets, and each material has
// its own base value, so a wrong step from batch to batch shows up in the recorded calls.
TEST_F(MeshDrawTest, BatchesAreWalkedByTheirSizeWithTheMaterialAtTheNextMultipleOf16) {
  TestBatch three;
  three.commands = {Rs(RsLighting, 1), Ts(0, TsColorOp, TexOpSelectArg1), Rs(RsAmbient, 0x404040)};
  three.material = true;
  three.mat = Material(100);
  three.vertices = NormalVertices({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  three.vertexCount = 3;
  three.padding = 48;  // the next batch starts after some unused bytes
  TestBatch none;
  none.material = true;
  none.mat = Material(200);
  none.vertices = NormalVertices({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  none.vertexCount = 4;
  TestBatch two = none;
  two.commands = {Rs(RsZWriteEnable, 0), Rs(RsCullMode, CullNone)};
  two.mat = Material(300);
  two.format = FvfXyz | FvfNormal | FvfTex1;
  std::vector<BatchPlace> places;
  Placed mesh(MeshOf({three, none, two}, &places));
  // The header takes 16 bytes and each command 8, rounded up to 16: three commands end at 40 and
  // give 48, none stay at 16, and two end at exactly 32.
  ASSERT_EQ(places[0].material, 48u);
  ASSERT_EQ(places[1].material, 16u);
  ASSERT_EQ(places[2].material, 32u);

  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);
  // Within a batch the commands come first in their stored order, then the material, then the
  // draw: 3 + 2 calls, then 2, then 2 + 2, which makes 11.
  const DeviceCallKind expected[] = {DeviceCallKind::RenderState, DeviceCallKind::TextureStageState,
                                     DeviceCallKind::RenderState, DeviceCallKind::Material,
                                     DeviceCallKind::Draw,        DeviceCallKind::Material,
                                     DeviceCallKind::Draw,        DeviceCallKind::RenderState,
                                     DeviceCallKind::RenderState, DeviceCallKind::Material,
                                     DeviceCallKind::Draw};
  ASSERT_EQ(HeadlessCallCount(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(HeadlessCall(i).kind, expected[i]) << i;
  EXPECT_EQ(HeadlessCall(0).state, RsLighting);
  EXPECT_EQ(HeadlessCall(1).stage, 0u);
  EXPECT_EQ(HeadlessCall(1).state, TsColorOp);
  EXPECT_EQ(HeadlessCall(1).value, TexOpSelectArg1);
  EXPECT_EQ(HeadlessCall(2).value, 0x404040u);
  // Calls 3, 5 and 9 are the three materials. Their members prove the order of the floats:
  // emissive.a is number 15 (200 + 15) and ambient.g number 5 (300 + 5).
  EXPECT_EQ(HeadlessCall(3).material.diffuse.r, 100.0f);
  EXPECT_EQ(HeadlessCall(3).material.power, 116.0f);
  EXPECT_EQ(HeadlessCall(5).material.emissive.a, 215.0f);
  EXPECT_EQ(HeadlessCall(9).material.ambient.g, 305.0f);
  EXPECT_EQ(HeadlessCall(8).value, CullNone);

  auto draws = CallsOf(DeviceCallKind::Draw);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].primitive, PrimitiveTriangleStrip);
  EXPECT_EQ(draws[0].vertexCount, 3u);
  EXPECT_EQ(draws[1].vertexCount, 4u);
  EXPECT_EQ(draws[1].vertexFormat, FvfXyz | FvfNormal | FvfTex1);
  const uint8_t* v = HeadlessCallVertices(draws[1]);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(FloatAt(v + 16), 1.0f);  // the normal's y of the second batch
}

// A count of zero or below is a valid empty mesh and returns 0, whereas an extent too short for
// the 16-byte mesh header, null or 12 bytes long, returns -1.
TEST_F(MeshDrawTest, MeshesWithoutBatchesDrawNothing) {
  for (int32_t count : {0, -1}) {
    Bytes bytes = MeshOf({});
    PutU32(bytes, 8, static_cast<uint32_t>(count));
    Placed mesh(bytes);
    EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);
  }
  EXPECT_EQ(HeadlessCallCount(), 0);
  EXPECT_EQ(ctx->DrawMesh(Extent{nullptr, 0}, nullptr), -1);
  Placed cut(Bytes(12, 0));
  EXPECT_EQ(ctx->DrawMesh(cut.extent(), nullptr), -1);
}

// A binding that finds no surface still reaches the device as a null texture, so a texture left on
// that stage by an earlier object is taken off rather than kept.
TEST_F(MeshDrawTest, TextureBindingsOutsideTheGroupBindNothing) {
  Placed image(ImageChain({Solid32(1, 1, 0), Solid32(2, 2, 0)}));
  TextureGroup* group = ctx->CreateTexture(image.extent(), 1);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Count, 2);
  PlatformSurface* second = group->Slots[1].Surface;
  PlatformReleaseSurface(group->Slots[0].Surface);  // slot 0 now has no surface
  // The field must be cleared after the release, or the slot would go on pointing at a surface it
  // no longer holds.
  group->Slots[0].Surface = nullptr;

  TestBatch b;
  // The group has slots 0 and 1, so in turn: a usable slot, a negative one, one equal to the
  // count, the emptied one, and the usable slot again on stage 4 to show that the misses before it
  // do not stop the commands.
  b.commands = {Bind(0, 1), Bind(1, -1), Bind(2, 2), Bind(3, 0), Bind(4, 1)};
  b.vertices = NormalVertices({{0, 0, 1}});
  b.vertexCount = 1;
  Placed mesh(MeshOf({b}));
  HeadlessClearCalls();
  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), group), 0);
  auto binds = CallsOf(DeviceCallKind::SetTexture);
  ASSERT_EQ(binds.size(), 5u);
  EXPECT_EQ(binds[0].texture, second);
  EXPECT_EQ(binds[1].texture, nullptr);  // -1
  EXPECT_EQ(binds[2].texture, nullptr);  // the group's count
  EXPECT_EQ(binds[3].texture, nullptr);  // a slot without surface
  EXPECT_EQ(binds[4].stage, 4u);
  EXPECT_EQ(binds[4].texture, second);
  EXPECT_EQ(HeadlessDevice().texture[0], second);

  HeadlessClearCalls();
  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);  // no group: nothing bound anywhere
  for (const DeviceCall& c : CallsOf(DeviceCallKind::SetTexture)) EXPECT_EQ(c.texture, nullptr);
}

// The light L is mirrored by the normal N as R = L - 2(N·L)N. With L along z, a normal along z
// gives (0, 0, -1), while normals along x or y have N·L = 0 and leave L as it is. The light has
// length 3, yet the expected coordinates stay 0 and 1.
TEST_F(MeshDrawTest, HighlightCoordinatesMirrorTheLightAgainstTheView) {
  TestBatch b;
  b.highlight = true;
  b.vertices = NormalVertices({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
  b.vertexCount = 3;
  std::vector<BatchPlace> places;
  Placed mesh(MeshOf({b}, &places));
  // DrawMesh writes the coordinates into the mesh's own bytes, so the test reads them back from
  // the placed buffer. The vertex offset is relative to the batch, hence the added start; u lies
  // 24 bytes into each 32-byte vertex.
  uint8_t* verts = mesh.data() + places[0].start + places[0].vertices;
  const Mat4 identity = Mat4Identity;
  ctx->SetTransforms(&identity, nullptr);
  ctx->SetLightDirection(Vec3{0, 0, 3});
  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);
  EXPECT_EQ(FloatAt(verts + 24), 0.0f);       // R = (0, 0, -1): against the view
  EXPECT_EQ(FloatAt(verts + 32 + 24), 1.0f);  // R = L: along it
  EXPECT_EQ(FloatAt(verts + 64 + 24), 1.0f);
  auto draws = CallsOf(DeviceCallKind::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(FloatAt(HeadlessCallVertices(draws[0]) + 32 + 24), 1.0f);  // drawn as written

  // A light position gives the direction from the mesh origin towards it.
  ctx->SetLightPosition(Vec3{0, 0, 9});
  // The four bytes are infinity in little-endian order. A result of 0 afterwards shows that the
  // old coordinate does not enter the new one.
  std::memcpy(verts + 24, "\0\0\x80\x7f", 4);  // +infinity, overwritten again
  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);
  EXPECT_EQ(FloatAt(verts + 24), 0.0f);
  EXPECT_EQ(FloatAt(verts + 32 + 24), 1.0f);
}

// The light is set once and only the world matrix changes between the draws, so the second result
// depends on bringing the stored light into the mesh's new orientation.
TEST_F(MeshDrawTest, HighlightCoordinatesAreRewrittenOnEveryDraw) {
  TestBatch b;
  b.highlight = true;
  b.vertices = NormalVertices({{1, 0, 0}});
  b.vertexCount = 1;
  std::vector<BatchPlace> places;
  Placed mesh(MeshOf({b}, &places));
  uint8_t* u = mesh.data() + places[0].start + places[0].vertices + 24;
  const Mat4 view = Mat4Identity;
  ctx->SetLightDirection(Vec3{0, 0, 1});
  ctx->SetTransforms(&view, nullptr);
  ASSERT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);
  EXPECT_FLOAT_EQ(FloatAt(u), 1.0f);
  // Turned a quarter about y, the mesh sees the light along -x and the view along -x.
  Mat4 world;
  MatrixRotationY(&world, static_cast<float>(std::numbers::pi / 2));
  ctx->SetTransforms(&view, &world);
  ASSERT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), 0);
  // Here L is (-1, 0, 0) and N is (1, 0, 0), so R is (1, 0, 0), opposite to the view along -x, and
  // the coordinate drops from 1 to 0. The tolerance covers the rounding of the quarter turn.
  EXPECT_NEAR(FloatAt(u), 0.0f, 1e-6);
}

// Each case changes one thing in a sound two-batch mesh. In the 272 bytes, the first batch starts
// at 16 and is 112 long; the second starts at 128 with its highlight block at 32 and its vertices
// at 48, both counted from its own start.
TEST_F(MeshDrawTest, ADamagedMeshDrawsWhatLiesInsideAndStops) {
  TestBatch first;
  first.vertices = NormalVertices({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  first.vertexCount = 3;
  TestBatch second = first;
  second.commands = {Rs(RsLighting, 1)};
  second.highlight = true;
  std::vector<BatchPlace> places;
  const Bytes whole = MeshOf({first, second}, &places);
  const size_t secondVertices = places[1].start + places[1].vertices;

  // The draws field is the number of draw calls expected before the walk meets the damage and
  // returns -1.
  struct Case {
    const char* name;
    Bytes bytes;
    int draws;
  };
  // Leaves the second batch one whole vertex and 8 bytes of the next; none of its strip is drawn.
  Bytes cutInVertices(whole.begin(), whole.begin() + static_cast<long>(secondVertices) + 40);
  Bytes cutInHeader(whole.begin(), whole.begin() + static_cast<long>(places[1].start) + 10);
  Bytes longStrip = whole;
  PutU16(longStrip, places[1].start + 12, 500);
  Bytes wideStride = whole;
  PutU16(wideStride, places[1].start + places[1].highlight + 4, 4000);
  Bytes negativeCount = whole;
  // The count is read as a signed 16-bit number, so 0xFFFF is -1.
  PutU16(negativeCount, places[1].start + 12, 0xFFFF);
  Bytes farVertices = whole;
  // The field counts units of 16 bytes, so 0x7FFF points 524272 bytes past the batch's start.
  PutU16(farVertices, places[1].start + 14, 0x7FFF);
  Bytes zeroSize = whole;
  // With size 0 the walk could not move on to the next batch, so the first one is already refused
  // and nothing is drawn.
  PutU32(zeroSize, places[0].start, 0);
  Bytes manyBatches = whole;
  // Both real batches are drawn before the walk runs out of bytes; the count is not checked up
  // front.
  PutU32(manyBatches, 8, 0x7FFFFFFF);
  // What no device draws, or what the highlight pass would write into, is refused by drawing
  // and validation alike.
  Bytes noPosition = whole;
  PutU16(noPosition, places[1].start + 4, FvfNormal | FvfTex1);
  Bytes overCommands = whole;
  // One unit of 16 bytes places the vertices right after the header, where the batch's command
  // lies.
  PutU16(overCommands, places[1].start + 14, 1);
  Bytes wideNormal = whole;
  // A normal takes 12 bytes, so from offset 24 it would end at 36, outside the 32-byte vertex.
  wideNormal[places[1].start + places[1].highlight + 7] = 24;
  Bytes narrowStride = whole;
  PutU16(narrowStride, places[1].start + places[1].highlight + 4, 16);
  Bytes intoNext = whole;
  // Four vertices from offset 16 end at 144, beyond the batch's 112 bytes though still inside the
  // mesh, so a check against the mesh's end alone would let them through.
  PutU16(intoNext, places[0].start + 12, 4);  // the first batch's strip runs into the second
  const Case cases[] = {
      {"cut in the second batch's vertices", cutInVertices, 1},
      {"cut in the second batch's header", cutInHeader, 1},
      {"strip longer than the mesh", longStrip, 1},
      {"highlight stride past the end", wideStride, 1},
      {"negative vertex count", negativeCount, 1},
      {"vertices far outside", farVertices, 1},
      {"a batch size that goes nowhere", zeroSize, 0},
      {"more batches than bytes", manyBatches, 2},
      {"a vertex format without a position", noPosition, 1},
      {"vertices over the batch's own commands", overCommands, 1},
      {"a highlight normal outside the vertex", wideNormal, 1},
      {"a highlight stride other than the vertex size", narrowStride, 1},
      {"vertices that run into the next batch", intoNext, 0},
  };
  for (const Case& k : cases) {
    // Every case gets its own copy, since drawing may write highlight coordinates into the mesh.
    Placed mesh(k.bytes);
    HeadlessClearCalls();
    EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), -1) << k.name;
    EXPECT_EQ(static_cast<int>(CallsOf(DeviceCallKind::Draw).size()), k.draws) << k.name;
    EXPECT_FALSE(ValidateMesh(mesh.extent(), nullptr)) << k.name;
  }
  // The unchanged mesh passes, which ties each refusal above to its single edit.
  Placed good(whole);
  int32_t batches = 0;
  EXPECT_TRUE(ValidateMesh(good.extent(), &batches));
  EXPECT_EQ(batches, 2);
}

// Both batches carry a material, so the number of material calls shows how far the walk came after
// a failure.
TEST_F(MeshDrawTest, FailedMaterialOrDrawEndsTheMesh) {
  TestBatch b;
  b.material = true;
  b.vertices = NormalVertices({{0, 0, 1}});
  b.vertexCount = 1;
  Placed mesh(MeshOf({b, b}));
  HeadlessFailDeviceCalls(DeviceCallKind::Material, true);
  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), -1);
  EXPECT_EQ(CallsOf(DeviceCallKind::Draw).size(), 0u);
  // The failure is switched off before the next one is switched on, so that the draw alone causes
  // the second -1.
  HeadlessFailDeviceCalls(DeviceCallKind::Material, false);
  HeadlessFailDeviceCalls(DeviceCallKind::Draw, true);
  HeadlessClearCalls();
  EXPECT_EQ(ctx->DrawMesh(mesh.extent(), nullptr), -1);
  EXPECT_EQ(CallsOf(DeviceCallKind::Material).size(), 1u);  // the second batch is not reached
  HeadlessFailDeviceCalls(DeviceCallKind::Draw, false);
  // Rejected state calls are not failures.
  TestBatch odd = b;
  odd.material = false;
  odd.commands = {Rs(999, 1), Ts(9, TsColorOp, 1)};
  Placed oddMesh(MeshOf({odd}));
  EXPECT_EQ(ctx->DrawMesh(oddMesh.extent(), nullptr), 0);
}

// Translation sits in row 3 of the matrix, and the device's flat array holds m[row][column] at 4 *
// row + column: m[3][1] is element 13 and m[3][0] element 12. World and view translations add up
// to (5, 2, 0) in the combined matrix.
TEST_F(MeshDrawTest, TransformsKeepWorldAndWorldView) {
  Mat4 view = Mat4Identity;
  view.m[3][0] = 5;
  Mat4 world = Mat4Identity;
  world.m[3][1] = 2;
  ctx->SetTransforms(&view, &world);
  EXPECT_EQ(ctx->WorldMatrix.m[3][1], 2.0f);
  EXPECT_EQ(ctx->WorldViewMatrix.m[3][0], 5.0f);
  EXPECT_EQ(ctx->WorldViewMatrix.m[3][1], 2.0f);
  EXPECT_EQ(HeadlessDevice().transform[TransformWorld][13], 2.0f);
  EXPECT_EQ(HeadlessDevice().transform[TransformView][12], 5.0f);
  // A null world stands for identity and does not keep the earlier one. The byte comparison
  // demands that the combined matrix equal the view exactly, without rounding.
  ctx->SetTransforms(&view, nullptr);
  EXPECT_EQ(0, std::memcmp(&ctx->WorldMatrix, &Mat4Identity, sizeof(Mat4)));
  EXPECT_EQ(0, std::memcmp(&ctx->WorldViewMatrix, &view, sizeof(Mat4)));
}

TEST_F(MeshDrawTest, ResetRenderStatesSetsTheDefaultsBetweenObjects) {
  // These settings differ from the defaults expected below, so the reset has to change them and
  // cannot pass on the device's starting values.
  PlatformSetRenderState(ctx->Device, RsAlphaBlendEnable, 1);
  PlatformSetRenderState(ctx->Device, RsStencilEnable, 1);
  PlatformSetTextureStageState(ctx->Device, 3, TsColorOp, TexOpModulate);
  Placed image(ImageChain({Solid32(1, 1, 0)}));
  TextureGroup* g = ctx->CreateTexture(image.extent(), 1);
  PlatformSetTexture(ctx->Device, 5, g->Slots[0].Surface);
  ctx->ResetRenderStates(-1);
  const HeadlessDeviceState& d = HeadlessDevice();
  EXPECT_EQ(d.renderState[RsZWriteEnable], 1u);
  EXPECT_EQ(d.renderState[RsStencilEnable], 0u);
  EXPECT_EQ(d.renderState[RsCullMode], CullCcw);
  EXPECT_EQ(d.renderState[RsAmbientMaterialSource], MaterialFromColor1);
  EXPECT_EQ(d.renderState[RsLighting], 0u);
  EXPECT_EQ(d.renderState[RsSrcBlend], BlendSrcAlpha);
  EXPECT_EQ(d.renderState[RsDestBlend], BlendInvSrcAlpha);
  EXPECT_EQ(d.renderState[RsAlphaBlendEnable], 0u);
  EXPECT_EQ(d.stageState[0][TsColorArg2], TexArgDiffuse);
  EXPECT_EQ(d.stageState[0][TsAlphaOp], TexOpModulate);
  // Each stage takes its own set of texture coordinates and loses its texture. Stage 0 is left out
  // of the disabled check because it keeps a working colour operation; its alpha operation was
  // checked above.
  for (uint32_t s = 0; s < TextureStageCount; ++s) {
    EXPECT_EQ(d.texture[s], nullptr);
    EXPECT_EQ(d.stageState[s][TsTexCoordIndex], s);
    EXPECT_EQ(d.stageState[s][TsMagFilter], MagFilterFlatCubic);
    EXPECT_EQ(d.stageState[s][TsMinFilter], MinFilterAnisotropic);
    if (s > 0) {
      EXPECT_EQ(d.stageState[s][TsColorOp], TexOpDisable);
    }
  }
  // The blend states come last, after the stages.
  EXPECT_EQ(HeadlessCall(HeadlessCallCount() - 1).state, RsAlphaBlendEnable);
  // The record has not been cleared since SetUp, so the preparing calls at the top are covered
  // too.
  for (int i = 0; i < HeadlessCallCount(); ++i) EXPECT_FALSE(HeadlessCall(i).failed) << i;
}

}  // namespace
