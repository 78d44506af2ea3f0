# The "pillars" field: a round bowl ringed by a colonnade of pillars with narrow gaps between
# them, a second ring of taller pillars outside it, and a wall round the rim.
#   blender --background --factory-startup --python tools/fields/pillars.py
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import kulo_blender as kb  # noqa: E402

kb.reset()
stone = kb.material("Stone", img=kb.tile_texture("pillars_tiles", 128, 23, tiles=4))
uv = kb.planar_uv(0.25)


def bowl(r):
    """The launcher's mound, a valley at 2.4 and a gentle rise to the wall."""
    if r < 2.4:
        return -0.25 + 0.11 * (r - 2.4) ** 2
    return -0.25 + 0.025 * (r - 2.4) ** 2


radii = [0.5, 1.0, 1.6, 2.4, 3.2, 4.0, 4.8, 5.6, 6.4, 7.2, 8.0]
kb.polar_floor("Bowl", radii, 32, bowl, stone, uv, colour=(0.86, 0.76, 0.58))
kb.ring_wall("Wall", 8.0, 8.6, -1.0, 3.6, 32, stone, uv, colour=(0.62, 0.22, 0.20))
# The colonnade: twelve pillars at 4.4 (gaps of about 1.4, a ball is 1.0 across).
for i in range(12):
    a = 2 * math.pi * (i + 0.5) / 12
    h = 1.3 + 0.5 * (i % 3)
    kb.prism("Column%02d_shadow" % i, kb.circle(4.4 * math.cos(a), 4.4 * math.sin(a), 0.45, 8,
                                                math.pi / 8), -0.6, h, stone, uv,
             colour=(0.92, 0.92, 0.90))
# Six taller pillars further out, between the columns' lines.
for i in range(6):
    a = 2 * math.pi * i / 6
    kb.prism("Tower%02d_shadow" % i, kb.circle(6.6 * math.cos(a), 6.6 * math.sin(a), 0.55, 8,
                                               math.pi / 8), -0.6, 2.3, stone, uv,
             colour=(0.55, 0.62, 0.78))
kb.export(os.path.join(here, "pillars.glb"))
