# Writes the small glTF scenes the field compiler's tests read, one .glb each:
#   blender --background --factory-startup --python tests/tools/fields/make_fixtures.py
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "tools", "fields"))
import kulo_blender as kb  # noqa: E402


def floor(name="Floor", size=8.0, mat=None, uv=None):
    return kb.grid(name, -size, -size, size, size, 4, 4, lambda x, y: 0.0, mat, uv, smooth=False)


def checker():
    return kb.image("checker", 32, lambda x, y: (
        0.3 + 0.5 * ((x * 4).astype(int) + (y * 4).astype(int) & 1),) * 3)


def good():
    """A floor of two materials' worth, a textured wall, a block that casts a shadow and an
    invisible collision-only fence."""
    kb.reset()
    tex = kb.material("Tiles", img=checker())
    stone = kb.material("Stone", (0.6, 0.5, 0.4))
    floor(mat=tex, uv=kb.unit_uv())
    kb.box("Block_shadow", (2, 1, 0.5), (1, 1, 1), stone)
    kb.box("Post", (-3, -3, 0.5), (0.4, 0.4, 1), stone, extras={"kulo01_role": "draw",
                                                                "kulo01_shadow": True})
    kb.box("Fence_collide", (0, 8.2, 0.5), (16, 0.4, 1))
    kb.export(os.path.join(here, "good.glb"))


def open_caster():
    kb.reset()
    floor()
    kb.mesh("Lid_shadow", [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)], [(0, 1, 2, 3)])
    kb.export(os.path.join(here, "open_caster.glb"))


def flipped_caster():
    kb.reset()
    floor()
    verts = [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0),
             (-0.5, -0.5, 1), (0.5, -0.5, 1), (0.5, 0.5, 1), (-0.5, 0.5, 1)]
    faces = [(3, 2, 1, 0), (7, 6, 5, 4), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    kb.mesh("Crate_shadow", [(x + 2, y, z) for x, y, z in verts], faces)  # the top turned over
    kb.export(os.path.join(here, "flipped_caster.glb"))


def no_floor():
    kb.reset()
    kb.grid("Ledge", 4, 4, 8, 8, 2, 2, lambda x, y: 0.0, smooth=False)
    kb.export(os.path.join(here, "no_floor.glb"))


def sliver():
    kb.reset()
    floor()
    kb.mesh("Shard", [(0, 2, 0.5), (1, 2, 0.5), (2, 2, 0.5 + 2e-6)], [(0, 1, 2)])
    kb.export(os.path.join(here, "sliver.glb"))


def tiling():
    kb.reset()
    floor(mat=kb.material("Tiles", img=checker()), uv=kb.planar_uv(0.5))
    kb.box("Block", (2, 1, 0.5), (1, 1, 1), kb.material("Plain", (0.7, 0.2, 0.2)))
    kb.export(os.path.join(here, "tiling.glb"))


def too_large():
    kb.reset()
    floor(size=300.0)
    kb.export(os.path.join(here, "too_large.glb"))


def mends():
    """A face of no area, a shadow-casting box whose faces do not share their corners (closed
    once the duplicates are welded), and a floor of one tiling texture (allowed: the field's
    only texture)."""
    kb.reset()
    tex = kb.material("Tiles", img=checker())
    # Two halves of the floor, each with its own corners along the seam at x = 0.
    kb.mesh("Floor", [(-6, -6, 0), (0, -6, 0), (0, 6, 0), (-6, 6, 0),
                      (0, -6, 0), (6, -6, 0), (6, 6, 0), (0, 6, 0)],
            [(0, 1, 2, 3), (4, 5, 6, 7)], tex, kb.planar_uv(0.5))
    kb.mesh("Flat", [(0, 3, 0.2), (1, 3, 0.2), (2, 3, 0.2), (1, 4, 0.2)],
            [(0, 1, 2), (0, 1, 3)], tex, kb.planar_uv(0.5))
    c = [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0),
         (-0.5, -0.5, 1), (0.5, -0.5, 1), (0.5, 0.5, 1), (-0.5, 0.5, 1)]
    faces = [(3, 2, 1, 0), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    verts, loops = [], []
    for f in faces:  # every face its own four corners, and the top split in two
        base = len(verts)
        verts += [(c[i][0] - 2, c[i][1] + 2, c[i][2]) for i in f]
        loops.append((base, base + 1, base + 2, base + 3))
    kb.mesh("Loose_shadow", verts, loops, tex, kb.planar_uv(0.5))
    kb.export(os.path.join(here, "mends.glb"))


for make in (good, open_caster, flipped_caster, no_floor, sliver, tiling, too_large, mends):
    make()
