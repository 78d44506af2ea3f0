# The "terraces" field: square terraces stepping down from the launcher's pyramid to a low
# court, each step 0.3 high, so that balls roll off the top and tumble down the steps; walls
# round the court.
#   blender --background --factory-startup --python tools/fields/terraces.py
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import kulo_blender as kb  # noqa: E402

kb.reset()
stone = kb.material("Stone", img=kb.tile_texture("terrace_tiles", 128, 37))
uv = kb.planar_uv(0.5)
base = -2.0

# The top terrace: a flat pyramid under the launcher, so that nothing rests where it fires.
s, t = 2.0, 0.2
verts = [(-s, -s, base), (s, -s, base), (s, s, base), (-s, s, base),
         (-s, -s, t), (s, -s, t), (s, s, t), (-s, s, t), (0, 0, 0.42)]
faces = [(3, 2, 1, 0), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7),
         (4, 5, 8), (5, 6, 8), (6, 7, 8), (7, 4, 8)]
kb.mesh("Summit_shadow", verts, faces, stone, uv, colour=(0.90, 0.86, 0.74))
# The steps below it, each a square slab reaching under the ones above.
tones = [(0.74, 0.80, 0.62), (0.86, 0.80, 0.66), (0.66, 0.74, 0.58), (0.80, 0.74, 0.62)]
for k in range(1, 5):
    s = 2.0 + 1.5 * k
    t = 0.2 - 0.3 * k
    kb.box("Step%d_shadow" % k, (0, 0, (base + t) / 2), (2 * s, 2 * s, t - base), stone, uv,
           colour=tones[k - 1])
# The walls round the court (the last step reaches to 8).
for side in (-1, 1):
    kb.box("WallX%+d_shadow" % side, (side * 8.3, 0, 0.3), (0.6, 17.2, 3.6), stone, uv,
           colour=(0.30, 0.50, 0.42))
    kb.box("WallY%+d_shadow" % side, (0, side * 8.3, 0.3), (16.0, 0.6, 3.6), stone, uv,
           colour=(0.30, 0.50, 0.42))
kb.export(os.path.join(here, "terraces.glb"))
