#!/usr/bin/env python3
"""Makes the mud surface of a bog that lies on sloping ground: a prefab whose mesh follows the
generated terrain a hand's breadth above it, over every alphamap cell painted as mud (layer 0)
within the bog's circle. A flat square would sink into the uphill side of such a bog and float
over the downhill side. Run it again after the terrain's description changes:

    scripts/make-bog-surface.py content/terrains/Level2.terrain --at -500 -55 -100 \
        --center 120 340 --radius 34 --origin 120 12.5 340 \
        --name BogSurface --out content/prefabs/levels/Level2/BogSurface.json

--at is where the scene puts the terrain, --origin the world position of the object the prefab is
included under (its vertices are in that object's space); both in world coordinates."""

import argparse
import array
import json
import struct

LIFT = 0.12  # metres over the ground: above the terrain's own triangles, below a tyre's top
MUD = 0.5  # the mud weight from which a cell counts as bog


class Terrain:
    def __init__(self, path, at):
        data = open(path, "rb").read()
        if data[:4] != b"OTRN":
            raise SystemExit(f"{path}: not a terrain file")
        self.size = struct.unpack_from("<3f", data, 8)
        self.width, self.depth, self.cells_x, self.cells_z, self.layers = struct.unpack_from(
            "<5I", data, 20)
        heights = 40 + self.width * self.depth * 2
        self.heights = array.array("H")
        self.heights.frombytes(data[40:heights])
        self.weights = data[heights:]
        self.at = at
        self.step = self.size[0] / (self.width - 1)

    def height(self, i, j):
        return self.heights[j * self.width + i] / 65535 * self.size[1] + self.at[1]

    def mud(self, i, j):
        """The mud weight of the alphamap cell whose lower corner is sample (i, j)."""
        cx = int(i * self.step / self.size[0] * self.cells_x)
        cz = int(j * self.step / self.size[2] * self.cells_z)
        return self.weights[(cz * self.cells_x + cx) * self.layers] / 255

    def world(self, i, j):
        return self.at[0] + i * self.step, self.at[2] + j * self.step


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("terrain")
    ap.add_argument("--at", type=float, nargs=3, required=True)
    ap.add_argument("--center", type=float, nargs=2, required=True)
    ap.add_argument("--radius", type=float, required=True)
    ap.add_argument("--origin", type=float, nargs=3, required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    t = Terrain(args.terrain, args.at)
    ox, oy, oz = args.origin
    # Two height samples to a cell, which is one alphamap cell on the level terrains.
    stride = max(1, round(t.size[0] / t.cells_x / t.step))

    def vertex(i, j):
        # The highest sample around the corner: the terrain's own triangles between two corners
        # may bulge over a straight line between them (a road's shoulder does).
        top = max(t.height(min(max(a, 0), t.width - 1), min(max(b, 0), t.depth - 1))
                  for a in range(i - stride + 1, i + stride) for b in range(j - stride + 1, j + stride))
        x, z = t.world(i, j)
        return [round(x - ox, 2), round(top + LIFT - oy, 2), round(z - oz, 2)]

    vertices = []
    for j in range(0, t.depth - stride, stride):
        for i in range(0, t.width - stride, stride):
            x, z = t.world(i + stride / 2, j + stride / 2)
            inside = (x - args.center[0]) ** 2 + (z - args.center[1]) ** 2 <= args.radius ** 2
            if not inside or t.mud(i, j) < MUD:
                continue
            a, b = vertex(i, j), vertex(i, j + stride)
            c, d = vertex(i + stride, j + stride), vertex(i + stride, j)
            vertices += [a, b, c, a, c, d]  # the winding of the flat swamp square
    if not vertices:
        raise SystemExit("no mud within that circle")

    header = ("// Made by scripts/make-bog-surface.py from the terrain: the mud surface of a bog on "
              "sloping ground,\n// following the ground over every cell painted as mud. Make it "
              "again when the terrain changes.\n")
    # One triangle a line keeps the file readable and its diffs small.
    triangles = ",\n".join("      " + ", ".join(json.dumps(v) for v in vertices[k:k + 3])
                           for k in range(0, len(vertices), 3))
    with open(args.out, "w") as out:
        out.write(header + f"""{{
  "name": "{args.name}",
  "components": [
    {{"type": "MeshFilter", "mesh": {{"name": "{args.name}Mesh", "vertices": [
{triangles}
    ]}}}},
    {{"type": "MeshRenderer", "materials": [{{"name": "SwampSurface", "shader": "Transparent", "color": [0.3, 0.35, 0.2, 0.85]}}]}},
    {{"type": "SWAMP_UVScroller", "speedY": 0.5, "speedX": 0}}
  ]
}}
""")
    print(f"{args.out}: {len(vertices) // 6} cells of mud")


if __name__ == "__main__":
    main()
