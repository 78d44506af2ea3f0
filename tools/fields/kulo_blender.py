# Helpers of the field scripts that run inside Blender: an empty scene, meshes from points and
# faces (Blender's z up; the game sees Blender's x, z, y as its x, y, z), materials with
# procedural textures, and the glTF export.
#
#   blender --background --factory-startup --python SCRIPT.py
import math
import os

import bpy
import numpy as np


def reset():
    """An empty scene, nothing from a start-up file."""
    bpy.ops.wm.read_factory_settings(use_empty=True)


def image(name, size, paint):
    """A packed image of size x size pixels; paint(x, y) takes arrays of pixel centres in 0..1
    (y up) and returns r, g, b arrays in 0..1 (display colours)."""
    img = bpy.data.images.new(name, size, size, alpha=False)
    ys, xs = np.mgrid[0:size, 0:size]
    x = (xs + 0.5) / size
    y = (ys + 0.5) / size
    r, g, b = paint(x, y)
    rgba = np.stack([np.clip(r, 0, 1), np.clip(g, 0, 1), np.clip(b, 0, 1),
                     np.ones_like(x)], axis=-1).astype(np.float32)
    img.pixels.foreach_set(rgba.ravel())
    img.file_format = 'PNG'
    img.pack()
    return img


def material(name, colour=(0.8, 0.8, 0.8), img=None):
    """A material of a base colour (display colour) or of an image."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in colour]
    bsdf.inputs["Base Color"].default_value = (lin[0], lin[1], lin[2], 1.0)
    bsdf.inputs["Roughness"].default_value = 0.8
    if img is not None:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = img
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def mesh(name, verts, faces, mat=None, uv=None, smooth=False, extras=None, colour=None):
    """An object of the points (Blender coordinates, z up) and faces (index loops wound
    counter-clockwise seen from outside). uv(x, y, z, normal) gives a face corner's coordinate;
    colour (a display colour) tints every corner (exported as COLOR_0)."""
    me = bpy.data.meshes.new(name)
    me.from_pydata([tuple(v) for v in verts], [], [tuple(f) for f in faces])
    me.update()
    if mat is not None:
        me.materials.append(mat)
    if uv is not None:
        layer = me.uv_layers.new(name="UVMap")
        for poly in me.polygons:
            n = poly.normal
            for li in poly.loop_indices:
                p = me.vertices[me.loops[li].vertex_index].co
                layer.data[li].uv = uv(p.x, p.y, p.z, n)
    for poly in me.polygons:
        poly.use_smooth = smooth
    if colour is not None:
        lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in colour]
        attr = me.color_attributes.new("Col", 'FLOAT_COLOR', 'CORNER')
        for d in attr.data:
            d.color = (lin[0], lin[1], lin[2], 1.0)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    for k, v in (extras or {}).items():
        obj[k] = v
    return obj


def planar_uv(scale):
    """Coordinates projected along the face's main axis, scale repeats a unit."""
    def uv(x, y, z, n):
        if abs(n.z) > 0.7:
            return (x * scale, y * scale)
        if abs(n.x) > abs(n.y):
            return (y * scale, z * scale)
        return (x * scale, z * scale)
    return uv


def unit_uv():
    """Coordinates inside the unit square: the face's extent mapped to 0..1 per unit cell,
    wrapped by the fractional part of a coarse projection (kept inside the square)."""
    def uv(x, y, z, n):
        if abs(n.z) > 0.7:
            return (x / 64 + 0.5, y / 64 + 0.5)
        if abs(n.x) > abs(n.y):
            return (y / 64 + 0.5, z / 16 + 0.5)
        return (x / 64 + 0.5, z / 16 + 0.5)
    return uv


BOX_FACES = [(3, 2, 1, 0), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]


def hexa(name, bottom, top, mat=None, uv=None, extras=None, colour=None):
    """A closed solid of four bottom and four top corners, each counter-clockwise from above."""
    return mesh(name, list(bottom) + list(top), BOX_FACES, mat, uv, extras=extras, colour=colour)


def polar_floor(name, radii, segments, height, mat=None, uv=None, colour=None, phase=0.0):
    """A round floor: a fan round the centre, then rings of quads out to the last radius;
    height(r) gives z."""
    verts = [(0.0, 0.0, height(0.0))]
    for r in radii:
        for i in range(segments):
            a = phase + 2 * math.pi * i / segments
            verts.append((r * math.cos(a), r * math.sin(a), height(r)))
    faces = [(0, 1 + i, 1 + (i + 1) % segments) for i in range(segments)]
    for k in range(len(radii) - 1):
        a0, a1 = 1 + k * segments, 1 + (k + 1) * segments
        for i in range(segments):
            j = (i + 1) % segments
            faces.append((a0 + i, a1 + i, a1 + j, a0 + j))
    return mesh(name, verts, faces, mat, uv, smooth=True, colour=colour)


def ring_wall(prefix, inner, outer, z0, z1, segments, mat=None, uv=None, colour=None, phase=0.0):
    """A ring of closed wall segments between two regular polygons' apothems (no gaps); each
    casts a shadow."""
    k = 1 / math.cos(math.pi / segments)
    for i in range(segments):
        a0 = phase + 2 * math.pi * (i - 0.5) / segments
        a1 = phase + 2 * math.pi * (i + 0.5) / segments
        pi0 = (inner * k * math.cos(a0), inner * k * math.sin(a0))
        pi1 = (inner * k * math.cos(a1), inner * k * math.sin(a1))
        po0 = (outer * k * math.cos(a0), outer * k * math.sin(a0))
        po1 = (outer * k * math.cos(a1), outer * k * math.sin(a1))
        foot = [pi0, po0, po1, pi1]  # counter-clockwise from above
        hexa("%s%02d_shadow" % (prefix, i), [(x, y, z0) for x, y in foot],
             [(x, y, z1) for x, y in foot], mat, uv, colour=colour)


def box(name, centre, size, mat=None, uv=None, yaw=0.0, extras=None, colour=None):
    """A closed box (x, y, z sizes in Blender's axes) turned by yaw about z."""
    cx, cy, cz = centre
    sx, sy, sz = (s / 2 for s in size)
    c, s = math.cos(yaw), math.sin(yaw)
    verts = []
    for dz in (-sz, sz):
        for dx, dy in ((-sx, -sy), (sx, -sy), (sx, sy), (-sx, sy)):
            verts.append((cx + dx * c - dy * s, cy + dx * s + dy * c, cz + dz))
    return mesh(name, verts, BOX_FACES, mat, uv, extras=extras, colour=colour)


def prism(name, footprint, z0, z1, mat=None, uv=None, extras=None, colour=None):
    """A closed prism over a convex footprint (x, y pairs counter-clockwise seen from above)."""
    n = len(footprint)
    verts = [(x, y, z0) for x, y in footprint] + [(x, y, z1) for x, y in footprint]
    faces = [tuple(reversed(range(n))), tuple(range(n, 2 * n))]
    for i in range(n):
        j = (i + 1) % n
        faces.append((i, j, n + j, n + i))
    return mesh(name, verts, faces, mat, uv, extras=extras, colour=colour)


def circle(cx, cy, r, n, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * i / n), cy + r * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def grid(name, x0, y0, x1, y1, nx, ny, height, mat=None, uv=None, smooth=True, extras=None,
         colour=None):
    """A height field over a rectangle, nx x ny quads, height(x, y) giving z."""
    verts = []
    for j in range(ny + 1):
        for i in range(nx + 1):
            x = x0 + (x1 - x0) * i / nx
            y = y0 + (y1 - y0) * j / ny
            verts.append((x, y, height(x, y)))
    faces = []
    for j in range(ny):
        for i in range(nx):
            a = j * (nx + 1) + i
            faces.append((a, a + 1, a + nx + 2, a + nx + 1))
    return mesh(name, verts, faces, mat, uv, smooth, extras, colour)


def export(path):
    """Writes the scene as a binary glTF file beside the script."""
    bpy.ops.export_scene.gltf(filepath=path, export_format='GLB', export_extras=True,
                              export_apply=True, export_yup=True, export_cameras=False,
                              export_lights=False)


def tile_texture(name, size, seed, grout=0.06, tiles=2):
    """A tiling stone texture: tiles x tiles slabs of light grey with a little grain and dark
    joints, to be tinted by each part's colour."""
    rng = np.random.default_rng(seed)
    noise = rng.random((size // 8, size // 8))
    grain = np.kron(noise, np.ones((8, 8)))

    def paint(x, y):
        fx = (x * tiles) % 1.0
        fy = (y * tiles) % 1.0
        edge = np.minimum(np.minimum(fx, 1 - fx), np.minimum(fy, 1 - fy))
        joint = np.clip(edge / grout, 0, 1) ** 0.5
        v = (0.78 + 0.14 * grain) * (0.35 + 0.65 * joint)
        return v, v, v
    return image(name, size, paint)
