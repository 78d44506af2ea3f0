# The "halfpipe" field: a long trough whose sides curve up into a half-pipe, closed by walls,
# with two ramps across its bottom that throw the balls up the far side.
#   blender --background --factory-startup --python tools/fields/halfpipe.py
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import kulo_blender as kb  # noqa: E402

kb.reset()
stone = kb.material("Stone", img=kb.tile_texture("halfpipe_tiles", 128, 11))
uv = kb.planar_uv(0.25)


def floor_height(x, y):
    """The launcher's mound, the trough's bottom and its sides rising to 1.9 at the rims."""
    mound = 0.38 - 0.25 * math.hypot(x, y)
    pipe = -0.3 + 2.2 * (y / 7.0) ** 2
    return max(mound, pipe)


kb.grid("Trough", -8, -7, 8, 7, 32, 28, floor_height, stone, uv, colour=(0.62, 0.72, 0.86))
# The rims along the sides and the walls across the ends.
for side in (-1, 1):
    kb.box("Rim%+d_shadow" % side, (0, side * 7.3, 0.8), (17.2, 0.6, 3.6), stone, uv,
           colour=(0.92, 0.55, 0.25))
    kb.box("End%+d_shadow" % side, (side * 8.3, 0, 0.8), (0.6, 14.0, 3.6), stone, uv,
           colour=(0.80, 0.42, 0.20))
# Two ramps across the bottom, rising away from the launcher.
for side in (-1, 1):
    x0, x1 = side * 3.6, side * 5.8
    lo, hi = -0.28, 0.55
    y0, y1 = -1.6, 1.6
    if side > 0:
        bottom = [(x0, y0, -0.6), (x1, y0, -0.6), (x1, y1, -0.6), (x0, y1, -0.6)]
        top = [(x0, y0, lo), (x1, y0, hi), (x1, y1, hi), (x0, y1, lo)]
    else:
        bottom = [(x1, y0, -0.6), (x0, y0, -0.6), (x0, y1, -0.6), (x1, y1, -0.6)]
        top = [(x1, y0, hi), (x0, y0, lo), (x0, y1, lo), (x1, y1, hi)]
    kb.hexa("Ramp%+d_shadow" % side, bottom, top, stone, uv, colour=(0.95, 0.82, 0.30))
# A pair of bollards on the trough's sides.
for x in (-6.5, 6.5):
    kb.prism("Bollard%+d_shadow" % int(x), kb.circle(x, -4.2, 0.35, 8), 0.0, 1.6, stone, uv,
             colour=(0.85, 0.85, 0.88))
kb.export(os.path.join(here, "halfpipe.glb"))
