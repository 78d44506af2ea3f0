// Reading glTF 2.0 into the compiler's scene. The parser does the JSON, the binary chunks and
// the image decoding; everything this file reads from what it hands over (indices into the
// arrays, views into buffers, accessor strides and counts, image sizes) is checked first.
//
// Axes: glTF is right-handed with +y up and +z towards the viewer; the game is left-handed
// with +y up and +z away from the viewer. A point (x, y, z) of the file is (x, y, -z) in the
// game, one file unit is one world unit, and the mirror turns every triangle's winding, so
// the corners of each triangle are taken in reverse order.
#include "field/gltf_scene.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "field/field_compiler.h"

namespace {

[[noreturn]] void Refuse(const std::string& line) { throw FieldRefusal(line); }

// An unnamed node goes by its index in the model's nodes, so a refusal can still point at it: node
// 7 is "#7". ParseNodeRole gets the same text and finds no suffix in it.
std::string NodeName(const tinygltf::Node& node, size_t index) {
  return node.name.empty() ? "#" + std::to_string(index) : node.name;
}

/// A 4 x 4 column-major matrix in double precision.
struct M4 {
  // Row r of column c is m[c * 4 + r], so the translation sits in m[12] to m[14]. The initial
  // value is the identity: FromModel passes it as the parent of the root nodes, and NodeMatrix
  // starts from it.
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The product applies b first and a second. ReadNode therefore passes the parent's world matrix as
// a and the node's own matrix as b; swapped, a child would not follow its parent's rotation and
// scale.
M4 Multiply(const M4& a, const M4& b) {
  M4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  }
  return r;
}

// Takes p with a fourth coordinate of 1, so the translation counts. The bottom row is not read and
// there is no perspective divide.
D3 TransformPoint(const M4& t, D3 p) {
  return {t.m[0] * p.x + t.m[4] * p.y + t.m[8] * p.z + t.m[12],
          t.m[1] * p.x + t.m[5] * p.y + t.m[9] * p.z + t.m[13],
          t.m[2] * p.x + t.m[6] * p.y + t.m[10] * p.z + t.m[14]};
}

/// A normal through the inverse transpose of the matrix's upper 3 x 3 (its cofactors, which
/// differ from it by the determinant's factor only; the result is normalised).
D3 TransformNormal(const M4& t, D3 n) {
  // The letters run along the rows, a b c being the first, while the storage runs down the
  // columns; hence the steps of 4 in the indices.
  const double a = t.m[0], b = t.m[4], c = t.m[8];
  const double d = t.m[1], e = t.m[5], f = t.m[9];
  const double g = t.m[2], h = t.m[6], i = t.m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // The rows of the cofactor matrix. Nothing is divided by det, so a flattening matrix causes no
  // division by zero. A scale of (2, 1, 1) has cofactors 1, 2, 2 on the diagonal and takes the
  // normal (1, 1, 0) to (1, 2, 0), which is still perpendicular to the stretched tangent (2, -1,
  // 0).
  const D3 r0{e * i - f * h, -(d * i - f * g), d * h - e * g};
  const D3 r1{-(b * i - c * h), a * i - c * g, -(a * h - b * g)};
  const D3 r2{b * f - c * e, -(a * f - c * d), a * e - b * d};
  D3 out{Dot(r0, n), Dot(r1, n), Dot(r2, n)};
  // The cofactors are det times the inverse transpose, so a mirroring node would turn its normals
  // round. With x mirrored they are 1, -1, -1: the normal (0, 1, 0) becomes (0, -1, 0), and this
  // puts it back.
  if (det < 0) out = -out;
  return Normalize(out);
}

// Gives the node's transform relative to its parent. A matrix takes precedence, and translation,
// rotation and scale are then not read; without one, each of the three that is absent keeps its
// identity value.
M4 NodeMatrix(const tinygltf::Node& node, const std::string& name) {
  M4 m;
  if (!node.matrix.empty()) {
    if (node.matrix.size() != 16) Refuse("node " + name + ": its matrix does not have 16 numbers");
    for (int k = 0; k < 16; ++k) m.m[k] = node.matrix[static_cast<size_t>(k)];
  } else {
    double tx = 0, ty = 0, tz = 0, qx = 0, qy = 0, qz = 0, qw = 1, sx = 1, sy = 1, sz = 1;
    if (!node.translation.empty()) {
      if (node.translation.size() != 3) Refuse("node " + name + ": translation is not 3 numbers");
      tx = node.translation[0], ty = node.translation[1], tz = node.translation[2];
    }
    if (!node.rotation.empty()) {
      if (node.rotation.size() != 4) Refuse("node " + name + ": rotation is not 4 numbers");
      qx = node.rotation[0], qy = node.rotation[1], qz = node.rotation[2], qw = node.rotation[3];
    }
    if (!node.scale.empty()) {
      if (node.scale.size() != 3) Refuse("node " + name + ": scale is not 3 numbers");
      sx = node.scale[0], sy = node.scale[1], sz = node.scale[2];
    }
    // The quaternion as a rotation matrix, three numbers to a column. With qy = qw = 0.7071, a
    // quarter turn about y, the first column is (0, 0, -1): the x axis goes to -z.
    const double r[9] = {
        1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy + qz * qw),     2 * (qx * qz - qy * qw),
        2 * (qx * qy - qz * qw),     1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz + qx * qw),
        2 * (qx * qz + qy * qw),     2 * (qy * qz - qx * qw),     1 - 2 * (qx * qx + qy * qy)};
    const double s[3] = {sx, sy, sz};
    // Scaling whole columns makes the scale act before the rotation; the translation in the last
    // column acts after both.
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) m.m[c * 4 + row] = r[c * 3 + row] * s[c];
    m.m[12] = tx, m.m[13] = ty, m.m[14] = tz;
  }
  // Both branches end here, so a NaN or an infinity is refused with the node's name before it can
  // spread to the children's matrices.
  for (double v : m.m)
    if (!std::isfinite(v)) Refuse("node " + name + ": its transform is not finite");
  return m;
}

/// The elements of one accessor, checked against its view and buffer.
struct AccessorView {
  // Points into the model's buffer and owns nothing, so the view must not outlive the model.
  // ViewOf does the range checks once; Component and Index do none, and rely on i being below
  // count and c below components.
  const uint8_t* data = nullptr;
  size_t stride = 0;
  size_t count = 0;
  int components = 0;
  int componentType = 0;
  bool normalized = false;
};

// 0 stands for a type this reader does not take, such as double or signed 32-bit integers; ViewOf
// turns it into a refusal.
int ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Matrix accessors fall to the default, and their 0 is refused by ViewOf in the same way.
int TypeComponents(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    default:
      return 0;
  }
}

// Follows the accessor to its buffer view and then to its buffer, checking each index before using
// it. The text in what names the attribute in the refusal line.
AccessorView ViewOf(const tinygltf::Model& model, int index, const std::string& where,
                    const char* what) {
  const std::string at = where + ": " + what;
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
    Refuse(at + " names accessor " + std::to_string(index) + ", which does not exist");
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
  if (a.sparse.isSparse) Refuse(at + " is a sparse accessor, which is not supported");
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
    Refuse(at + " has no buffer view");
  const tinygltf::BufferView& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= model.buffers.size())
    Refuse(at + " names a buffer that does not exist");
  const tinygltf::Buffer& b = model.buffers[static_cast<size_t>(v.buffer)];
  const int size = ComponentSize(a.componentType), n = TypeComponents(a.type);
  if (size == 0 || n == 0) Refuse(at + " has an unknown component type or element type");
  AccessorView out;
  out.components = n;
  out.componentType = a.componentType;
  out.normalized = a.normalized;
  out.count = a.count;
  const size_t element = static_cast<size_t>(size) * static_cast<size_t>(n);
  // A byteStride of 0 means tightly packed elements, so three floats step by 12 bytes. A longer
  // stride steps over interleaved data.
  out.stride = v.byteStride ? v.byteStride : element;
  if (out.stride < element) Refuse(at + ": its stride is shorter than one element");
  // The view lies inside its buffer and the elements inside the view, without overflow.
  if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
    Refuse(at + ": its buffer view runs past its buffer");
  // This must come before the span: with a count of 0, count - 1 would wrap round to the largest
  // size_t.
  if (a.count == 0) Refuse(at + " has no elements");
  // Dividing here keeps the multiplication and addition of the span below from overflowing.
  if (a.count > (std::numeric_limits<size_t>::max() - element) / out.stride)
    Refuse(at + ": its elements run past its buffer view");
  // The last element needs its own bytes but not a full stride: 3 elements of 12 bytes at stride
  // 16 span 2 * 16 + 12 = 44 bytes, not 48.
  const size_t span = (a.count - 1) * out.stride + element;
  if (a.byteOffset > v.byteLength || span > v.byteLength - a.byteOffset)
    Refuse(at + ": its elements run past its buffer view");
  out.data = b.data.data() + v.byteOffset + a.byteOffset;
  return out;
}

/// Component c of element i as a number (normalised integers scaled to 0..1 or -1..1).
double Component(const AccessorView& v, size_t i, int c) {
  const uint8_t* p =
      v.data + i * v.stride + static_cast<size_t>(c) * ComponentSize(v.componentType);
  switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // Copied rather than read through a float pointer, because nothing has checked that the
      // address is aligned.
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return v.normalized ? p[0] / 255.0 : p[0];
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const int8_t s = static_cast<int8_t>(p[0]);
      // -128 / 127 lies just below -1, so the clamp makes both -128 and -127 give -1. The signed
      // short below has the same case at -32768.
      return v.normalized ? std::max(s / 127.0, -1.0) : s;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t u;
      std::memcpy(&u, p, 2);
      return v.normalized ? u / 65535.0 : u;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t s;
      std::memcpy(&s, p, 2);
      return v.normalized ? std::max(s / 32767.0, -1.0) : s;
    }
    // Only unsigned int is left here, since ViewOf refuses the types ComponentSize does not know.
    default: {
      uint32_t u;
      std::memcpy(&u, p, 4);
      return u;
    }
  }
}

// Expects an unsigned byte, short or int, which ReadPrimitive checks first; whatever is not a byte
// or short is read as 4 bytes.
uint32_t Index(const AccessorView& v, size_t i) {
  const uint8_t* p = v.data + i * v.stride;
  if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return p[0];
  if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
    uint16_t u;
    std::memcpy(&u, p, 2);
    return u;
  }
  uint32_t u;
  std::memcpy(&u, p, 4);
  return u;
}

/// The string or number an extras object holds under key; "" and -1 when it holds none.
void ReadExtras(const tinygltf::Value& extras, std::string* role, int* shadow) {
  // A missing key, or extras that are no object, leaves role and shadow as they were. ReadNode
  // depends on this when it calls twice with the same variables.
  if (!extras.IsObject()) return;
  if (extras.Has("kulo01_role")) {
    // A value that is not a string becomes "?", which ParseNodeRole refuses, so a wrong type is
    // not mistaken for a missing key.
    const tinygltf::Value& r = extras.Get("kulo01_role");
    *role = r.IsString() ? r.Get<std::string>() : "?";
  }
  if (extras.Has("kulo01_shadow")) {
    // Booleans and numbers end as 0 or 1, any number other than zero counting as true. Any other
    // type gives 2, which ParseNodeRole reports as an error.
    const tinygltf::Value& s = extras.Get("kulo01_shadow");
    if (s.IsBool())
      *shadow = s.Get<bool>() ? 1 : 0;
    else if (s.IsInt())
      *shadow = s.Get<int>() != 0 ? 1 : 0;
    else if (s.IsNumber())
      *shadow = s.Get<double>() != 0 ? 1 : 0;
    else
      *shadow = 2;
  }
}

// Bakes the world matrix and the change of axes into the vertices of one primitive. The attributes
// are arrays parallel to POSITION, so each optional one must have the same count. The result joins
// the scene only at the end, once every check has passed.
void ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const M4& world,
                   const std::string& node, int index, const NodeRole& role, AuthoredScene* scene) {
  const std::string where = "node " + node + " primitive " + std::to_string(index);
  if (prim.mode != TINYGLTF_MODE_TRIANGLES)
    Refuse(where + ": mode " + std::to_string(prim.mode) + " is not a list of triangles");
  // Gives the accessor's index, or -1 when the primitive lacks the attribute; only POSITION is
  // then refused, the others are skipped.
  auto attribute = [&](const char* name) {
    auto it = prim.attributes.find(name);
    return it == prim.attributes.end() ? -1 : it->second;
  };
  const int positionAt = attribute("POSITION");
  if (positionAt < 0) Refuse(where + ": it has no POSITION");
  const AccessorView pos = ViewOf(model, positionAt, where, "POSITION");
  if (pos.components != 3 || pos.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
    Refuse(where + ": POSITION is not three floats");
  ScenePrimitive out;
  out.node = node;
  out.primitive = index;
  out.role = role;
  if (prim.material >= 0) {
    if (static_cast<size_t>(prim.material) >= model.materials.size())
      Refuse(where + ": it names material " + std::to_string(prim.material) +
             ", which does not exist");
    // The file's index can be kept as it is, because ReadMaterials adds one entry per material in
    // file order.
    out.material = prim.material;
  }
  out.vertices.resize(pos.count);
  for (size_t i = 0; i < pos.count; ++i) {
    const D3 p{Component(pos, i, 0), Component(pos, i, 1), Component(pos, i, 2)};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      Refuse(where + ": vertex " + std::to_string(i) + " is not finite");
    const D3 w = TransformPoint(world, p);
    // The mirror comes after the world matrix, so node transforms stay in the file's axes
    // throughout. Writing 0.0 - w.z instead of -w.z turns a z of 0 into 0, not negative zero.
    out.vertices[i].position = D3{w.x, w.y, 0.0 - w.z};
  }
  if (const int at = attribute("NORMAL"); at >= 0) {
    const AccessorView n = ViewOf(model, at, where, "NORMAL");
    if (n.components != 3 || n.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
      Refuse(where + ": NORMAL is not three floats");
    if (n.count != pos.count) Refuse(where + ": NORMAL and POSITION differ in count");
    for (size_t i = 0; i < n.count; ++i) {
      const D3 v{Component(n, i, 0), Component(n, i, 1), Component(n, i, 2)};
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        Refuse(where + ": normal " + std::to_string(i) + " is not finite");
      // The result has length 1, or is zero when the file's normal is zero, and mirroring z
      // changes neither.
      const D3 w = TransformNormal(world, v);
      out.vertices[i].normal = D3{w.x, w.y, 0.0 - w.z};
    }
    out.hasNormals = true;
  }
  if (const int at = attribute("TEXCOORD_0"); at >= 0) {
    const AccessorView t = ViewOf(model, at, where, "TEXCOORD_0");
    // A plain unsigned byte would come out of Component as 0 to 255 instead of 0 to 1, so integers
    // are taken only when normalised.
    if (t.components != 2 || (t.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !t.normalized))
      Refuse(where + ": TEXCOORD_0 is not two floats or normalised integers");
    if (t.count != pos.count) Refuse(where + ": TEXCOORD_0 and POSITION differ in count");
    for (size_t i = 0; i < t.count; ++i) {
      const double u = Component(t, i, 0), v = Component(t, i, 1);
      if (!std::isfinite(u) || !std::isfinite(v))
        Refuse(where + ": texture coordinate " + std::to_string(i) + " is not finite");
      out.vertices[i].u = u;
      out.vertices[i].v = v;
    }
    out.hasTexCoords = true;
  }
  if (const int at = attribute("COLOR_0"); at >= 0) {
    const AccessorView c = ViewOf(model, at, where, "COLOR_0");
    if ((c.components != 3 && c.components != 4) ||
        (c.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !c.normalized))
      Refuse(where + ": COLOR_0 is not three or four floats or normalised integers");
    if (c.count != pos.count) Refuse(where + ": COLOR_0 and POSITION differ in count");
    for (size_t i = 0; i < c.count; ++i) {
      for (int k = 0; k < c.components; ++k) {
        const double v = Component(c, i, k);
        if (!std::isfinite(v)) Refuse(where + ": colour " + std::to_string(i) + " is not finite");
        // With three components the loop stops at k = 2 and colour[3] keeps its initial value.
        // Floats outside 0 to 1 are clamped, not refused.
        out.vertices[i].colour[k] = std::clamp(v, 0.0, 1.0);
      }
    }
  }
  std::vector<uint32_t> indices;
  if (prim.indices >= 0) {
    const AccessorView ix = ViewOf(model, prim.indices, where, "the indices");
    if (ix.components != 1 || (ix.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                               ix.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                               ix.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
      Refuse(where + ": the indices are not unsigned integers");
    indices.resize(ix.count);
    for (size_t i = 0; i < ix.count; ++i) {
      indices[i] = Index(ix, i);
      // Checked for every index, so each corner in out.triangles names an existing entry of
      // out.vertices.
      if (indices[i] >= pos.count)
        Refuse(where + ": index " + std::to_string(i) + " names vertex " +
               std::to_string(indices[i]) + " of " + std::to_string(pos.count));
    }
  } else {
    // Without indices the vertices are used in order, three to a triangle, and pass through the
    // same test for whole triangles.
    indices.resize(pos.count);
    for (size_t i = 0; i < pos.count; ++i) indices[i] = static_cast<uint32_t>(i);
  }
  if (indices.size() % 3 != 0)
    Refuse(where + ": " + std::to_string(indices.size()) + " indices do not make whole triangles");
  // Indices 4, 5, 6 become the triangle 6, 5, 4. The test above guarantees that i + 2 stays in
  // range.
  for (size_t i = 0; i < indices.size(); i += 3)
    out.triangles.push_back({indices[i + 2], indices[i + 1], indices[i]});  // mirrored
  scene->primitives.push_back(std::move(out));
}

// Walks the tree depth first: the node's own mesh is read with its world matrix, then the children
// take that matrix as their parent. Only the transform is handed down; each node's role comes from
// its own name and the extras of its mesh and itself.
void ReadNode(const tinygltf::Model& model, int index, const M4& parent, int depth,
              std::vector<bool>* seen, AuthoredScene* scene) {
  if (index < 0 || static_cast<size_t>(index) >= model.nodes.size())
    Refuse("the scene names node " + std::to_string(index) + ", which does not exist");
  const size_t at = static_cast<size_t>(index);
  const tinygltf::Node& node = model.nodes[at];
  const std::string name = NodeName(node, at);
  // All roots share seen, so a node reached twice, through a cycle or from two parents, is refused
  // before the recursion can run on. Roots have depth 0, so a chain of 65 nodes passes and a 66th
  // is refused, which bounds the stack.
  if ((*seen)[at] || depth > 64) Refuse("node " + name + ": it is its own ancestor or repeated");
  (*seen)[at] = true;
  const M4 world = Multiply(parent, NodeMatrix(node, name));
  if (node.mesh >= 0) {
    if (static_cast<size_t>(node.mesh) >= model.meshes.size())
      Refuse("node " + name + ": it names mesh " + std::to_string(node.mesh) +
             ", which does not exist");
    std::string extrasRole;
    int extrasShadow = -1;
    // The mesh's extras are read first and the node's second, so the node wins key by key: a role
    // on the mesh and a shadow flag on the node both take effect.
    ReadExtras(model.meshes[static_cast<size_t>(node.mesh)].extras, &extrasRole, &extrasShadow);
    ReadExtras(node.extras, &extrasRole, &extrasShadow);
    NodeRole role;
    std::string error;
    if (!ParseNodeRole(name, extrasRole, extrasShadow, &role, &error))
      Refuse("node " + name + ": " + error);
    const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
    for (size_t p = 0; p < mesh.primitives.size(); ++p)
      ReadPrimitive(model, mesh.primitives[p], world, name, static_cast<int>(p), role, scene);
  }
  for (int child : node.children) ReadNode(model, child, world, depth + 1, seen, scene);
}

// Converts every material, used or not, so a fault in an unused one also refuses the scene.
void ReadMaterials(const tinygltf::Model& model, AuthoredScene* scene) {
  // For each image, the index of the scene texture made from it, or -1 before its first use.
  // Materials sharing an image share one texture, and an image that no material uses as base
  // colour is not converted.
  std::vector<int> imageTexture(model.images.size(), -1);
  for (size_t m = 0; m < model.materials.size(); ++m) {
    const tinygltf::Material& mat = model.materials[m];
    SceneMaterial out;
    out.name = mat.name.empty() ? "#" + std::to_string(m) : mat.name;
    const std::string where = "material " + out.name;
    const auto& factor = mat.pbrMetallicRoughness.baseColorFactor;
    // Any other length leaves out.base at its initial value.
    if (factor.size() == 4) {
      for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(factor[static_cast<size_t>(k)]))
          Refuse(where + ": its base colour is not finite");
        out.base[k] = std::clamp(factor[static_cast<size_t>(k)], 0.0, 1.0);
      }
    }
    const int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (tex >= 0) {
      if (static_cast<size_t>(tex) >= model.textures.size())
        Refuse(where + ": it names texture " + std::to_string(tex) + ", which does not exist");
      if (mat.pbrMetallicRoughness.baseColorTexture.texCoord != 0)
        Refuse(where + ": its base-colour texture uses a coordinate set other than the first");
      const int source = model.textures[static_cast<size_t>(tex)].source;
      if (source < 0 || static_cast<size_t>(source) >= model.images.size())
        Refuse(where + ": its texture has no image");
      const size_t s = static_cast<size_t>(source);
      if (imageTexture[s] < 0) {
        const tinygltf::Image& img = model.images[s];
        SceneTexture t;
        t.name =
            img.name.empty() ? (img.uri.empty() ? "#" + std::to_string(s) : img.uri) : img.name;
        const std::string at = where + ": texture " + t.name;
        if (img.width <= 0 || img.height <= 0 || img.image.empty())
          Refuse(at + ": its image could not be decoded");
        if (img.bits != 8 || img.component < 1 || img.component > 4)
          Refuse(at + ": its image is not 8 bits a channel");
        // Computed in 64 bits, since the product can exceed an int. The pixel loop relies on this
        // match to stay inside img.image.
        const uint64_t need = static_cast<uint64_t>(img.width) * img.height * img.component;
        if (img.image.size() != need) Refuse(at + ": its pixels do not match its size");
        if (img.width > 1024 || img.height > 1024)
          Refuse(at + ": its " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                 " pixels are more than the 1024 x 1024 of the field image");
        t.width = img.width;
        t.height = img.height;
        t.argb.resize(static_cast<size_t>(img.width) * img.height);
        for (size_t i = 0; i < t.argb.size(); ++i) {
          const uint8_t* p = img.image.data() + i * static_cast<size_t>(img.component);
          // One channel is grey, two are grey and alpha, three are colour, four are colour and
          // alpha. Grey is copied to r, g and b, and a missing alpha becomes 255.
          uint32_t r = p[0], g = p[0], b = p[0], a = 255;
          if (img.component == 2) a = p[1];
          if (img.component >= 3) g = p[1], b = p[2];
          if (img.component == 4) a = p[3];
          // Alpha goes in the top byte and blue in the lowest: r 255, g 128, b 0, a 255 gives
          // 0xFFFF8000.
          t.argb[i] = a << 24 | r << 16 | g << 8 | b;
        }
        imageTexture[s] = static_cast<int>(scene->textures.size());
        scene->textures.push_back(std::move(t));
      }
      out.texture = imageTexture[s];
    }
    scene->materials.push_back(std::move(out));
  }
}

AuthoredScene FromModel(const tinygltf::Model& model) {
  AuthoredScene scene;
  ReadMaterials(model, &scene);
  std::vector<bool> seen(model.nodes.size(), false);
  std::vector<int> roots;
  if (!model.scenes.empty()) {
    // A negative defaultScene means the file names none, and the first scene is used. A file
    // without scenes leaves roots empty and is refused below for holding no meshes.
    const int s = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<size_t>(s) >= model.scenes.size())
      Refuse("the default scene " + std::to_string(s) + " does not exist");
    roots = model.scenes[static_cast<size_t>(s)].nodes;
  }
  for (int root : roots) ReadNode(model, root, M4{}, 0, &seen, &scene);
  if (scene.primitives.empty()) Refuse("the scene holds no meshes");
  return scene;
}

/// External files are read from the glTF file's own folder and below it only.
bool ReadBesideFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                    void* baseDir) {
  const std::filesystem::path base = *static_cast<const std::string*>(baseDir);
  const std::filesystem::path rel = std::filesystem::path(path).lexically_relative(base);
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") {
    if (err) *err += "a file outside the glTF file's folder: " + path + "\n";
    return false;
  }
  return tinygltf::ReadWholeFile(out, err, path, nullptr);
}

// The read callback for a scene given as bytes, which has no folder of its own: each request for
// an external file fails, and the message names the file.
bool NoFiles(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "an external file: " + path + "\n";
  return false;
}

/// The parser on the bytes of a .glb (by its magic) or a .gltf; a failure it throws is a
/// failure like the others.
bool Parse(tinygltf::TinyGLTF* loader, tinygltf::Model* model, std::string* err,
           const uint8_t* data, size_t size, const std::string& baseDir) {
  // Warnings do not fail a load; they are collected here and dropped.
  std::string warn;
  // The size is tested first so that memcmp does not read past a shorter input, which goes to the
  // JSON parser instead.
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  try {
    return binary
               ? loader->LoadBinaryFromMemory(model, err, &warn, data,
                                              static_cast<unsigned int>(size), baseDir)
               : loader->LoadASCIIFromString(model, err, &warn, reinterpret_cast<const char*>(data),
                                             static_cast<unsigned int>(size), baseDir);
  } catch (const std::exception& e) {
    *err = e.what();
    return false;
  }
}

// Keeps a refusal to one line of bounded length when it quotes the parser or text from the file:
// cut at the first line break, then at 160 characters.
std::string FirstLine(std::string s) {
  const size_t nl = s.find('\n');
  if (nl != std::string::npos) s.resize(nl);
  if (s.size() > 160) s.resize(160);
  return s;
}

}  // namespace

// Works out the role from the suffixes of the name, then lets the extras override it. On failure
// it returns false with error set and leaves role untouched.
bool ParseNodeRole(const std::string& name, const std::string& extrasRole, int extrasShadow,
                   NodeRole* role, std::string* error) {
  // Suffixes: strip a trailing ".NNN", then take "_draw", "_collide", "_shadow" off the end.
  std::string n = name;
  // Only a dot followed by digits to the end is cut, however many digits there are: "Wall.001"
  // becomes "Wall", while "Wall." and "Wall.a1" stay whole.
  const size_t dot = n.rfind('.');
  if (dot != std::string::npos && dot + 1 < n.size() &&
      std::all_of(n.begin() + static_cast<std::ptrdiff_t>(dot) + 1, n.end(),
                  [](char c) { return c >= '0' && c <= '9'; }))
    n.resize(dot);
  bool draw = false, collide = false, shadow = false;
  // Takes suffixes off in any order until none is left. "Wall_collide_shadow.001" has lost its
  // number by now; it then gives shadow, next collide, and stops at "Wall".
  for (;;) {
    auto ends = [&](const char* s) {
      const size_t l = std::strlen(s);
      // The strict comparison keeps a name that is nothing but a suffix, such as "_draw", from
      // being taken as one.
      return n.size() > l && n.compare(n.size() - l, l, s) == 0;
    };
    if (ends("_draw"))
      draw = true, n.resize(n.size() - 5);
    else if (ends("_collide"))
      collide = true, n.resize(n.size() - 8);
    else if (ends("_shadow"))
      shadow = true, n.resize(n.size() - 7);
    else
      break;
  }
  NodeRole r;
  // Either suffix decides both flags: "_collide" alone means not drawn, and both suffixes mean
  // both. With neither, the defaults of NodeRole stand.
  if (draw || collide) r.draw = draw, r.collide = collide;
  r.shadow = shadow;
  // A role in the extras replaces both flags from the name, so "Wall_draw" with the role "collide"
  // is collided with and not drawn. The shadow flag is left alone here.
  if (!extrasRole.empty()) {
    if (extrasRole == "draw")
      r.draw = true, r.collide = false;
    else if (extrasRole == "collide")
      r.draw = false, r.collide = true;
    else if (extrasRole == "both")
      r.draw = r.collide = true;
    else {
      *error =
          "kulo01_role is \"" + FirstLine(extrasRole) + "\", not \"draw\", \"collide\" or \"both\"";
      return false;
    }
  }
  if (extrasShadow == 2) {
    *error = "kulo01_shadow is not true or false";
    return false;
  }
  // -1 keeps what the name said; 0 removes a shadow the suffix asked for, and 1 adds one.
  if (extrasShadow >= 0) r.shadow = extrasShadow == 1;
  *role = r;
  return true;
}

AuthoredScene ReadGltfScene(const std::string& path) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err;
  // Parse gets this string as the base folder, and ReadBesideFile gets it through the callbacks as
  // the folder to compare with, so both must see the same absolute, normalised text. The callbacks
  // hold its address, so it has to live until Parse returns.
  std::string baseDir = std::filesystem::absolute(std::filesystem::path(path))
                            .parent_path()
                            .lexically_normal()
                            .string();
  tinygltf::FsCallbacks fs = {&tinygltf::FileExists, &tinygltf::ExpandFilePath, &ReadBesideFile,
                              nullptr, &baseDir};
  loader.SetFsCallbacks(fs);
  std::vector<unsigned char> bytes;
  std::string readError;
  if (!tinygltf::ReadWholeFile(&bytes, &readError, path, nullptr))
    Refuse("cannot read " + path + ": " + FirstLine(readError));
  // Parse narrows the size to unsigned int, and this limit makes the cast exact.
  if (bytes.size() > 0x7FFFFFFF) Refuse(path + " is larger than 2 GiB");
  const bool ok = Parse(&loader, &model, &err, bytes.data(), bytes.size(), baseDir);
  // err holds the parser's text or that of an exception Parse caught; either way the caller sees a
  // FieldRefusal.
  if (!ok) Refuse(path + " is not a glTF 2.0 file it can read: " + FirstLine(err));
  return FromModel(model);
}

// Takes the same path as ReadGltfScene after the file is read, but with NoFiles as the read
// callback. The bytes are only read, and the scene is built by FromModel before the local model
// goes away.
AuthoredScene ReadGltfSceneFromMemory(const uint8_t* data, size_t size) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err;
  tinygltf::FsCallbacks fs = {&tinygltf::FileExists, &tinygltf::ExpandFilePath, &NoFiles, nullptr,
                              nullptr};
  loader.SetFsCallbacks(fs);
  if (size > 0x7FFFFFFF) Refuse("the file is larger than 2 GiB");
  const bool ok = Parse(&loader, &model, &err, data, size, "");
  if (!ok) Refuse("not a glTF 2.0 file it can read: " + FirstLine(err));
  return FromModel(model);
}
