# Authoring script: regenerates the JSON it writes under content/ (run it with
# python3 from anywhere; hand edits to that JSON are overwritten).
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib import Map
m = Map("warehouse", False)
m.d.update({"mapMaxBounds": 75, "bigMapOrthoScale": 55, "minimumRespawnDistance": 20,
            "lobbyCamera": {"position": [-40, 30, -55], "rotation": [30, 35, 0]},
            "look": {"sunDirection": [-0.45, -1.0, 0.35], "skyColour": [0.62, 0.7, 0.78], "fogColour": [0.66, 0.68, 0.7],
                     "fogStart": 60, "fogEnd": 260}})
m.d["terrain"] = {"size": [130, 130], "resolution": 33, "material": "asphalt",
                  "generator": {"seed": 7, "baseHeight": 0, "amplitude": 0, "octaves": 0}}

# Perimeter wall with two gaps nobody can use from outside (they open onto the yard corners).
for z in (-50, 50):
    m.box("PerimeterWall", [0, 2.5, z], [101, 5, 1], "concrete")
for x in (-50, 50):
    m.box("PerimeterWall", [x, 2.5, 0], [1, 5, 99], "concrete")

# The warehouse: big doors on every side, a catwalk along the north wall, roof access by ladder.
top = m.building(0, 0, 36, 22, 7, doors="nsew", mat="metal", roof_mat="metal", parapet=1.0, wall=0.4, door_w=4, door_h=4, base="Warehouse")
m.box("Catwalk", [0, 3.35, 8.6], [35.2, 0.3, 3.0], "metal")
m.box("CatwalkRail", [0, 3.95, 7.15], [26, 0.9, 0.1], "metal")
m.ramp("CatwalkStairs", -16.2, -2.0, -16.2, 7.0, 0, 3.5, width=2.0, mat="metal")
m.ladder((16.0, 7.1), 3.5, 's', 0)
m.ladder((18.0, 6.0), 7.6, 'e', 0)          # outside the east wall up to the roof
m.ladder((-18.0, -6.0), 7.6, 'w', 0)        # outside the west wall up to the roof
for i, (x, z) in enumerate([(-9, -4), (-6, 3), (5, -5), (9, 2), (0, -1), (12, -7), (-12, -7)]):
    m.box("Crate", [x, 0.6, z], [1.2, 1.2, 1.2], "crate")
m.box("CrateStack", [6, 1.2, 3.5], [2.4, 2.4, 1.2], "crate")
m.box("CrateStack", [-4, 1.2, -6.5], [1.2, 2.4, 2.4], "crate")
m.box("Shelf", [-10, 1.5, 5], [8, 3, 1], "metal")
m.box("Shelf", [10, 1.5, 5], [8, 3, 1], "metal")

# North container yard: rows with gaps, some stacked two high with ladders.
def container(x, z, level=0, along_x=True, colour="container_red"):
    size = [6, 2.6, 2.4] if along_x else [2.4, 2.6, 6]
    m.box("Container", [x, 1.3 + 2.6 * level, z], size, colour)
for x, z, c in [(-38, 22, "container_red"), (-30, 22, "container_blue"), (-14, 24, "container_green"),
                (8, 22, "container_red"), (22, 24, "container_blue"), (36, 22, "container_green")]:
    container(x, z, 0, True, c)
for x, z, c in [(-34, 32, "container_blue"), (-18, 34, "container_red"), (0, 32, "container_green"), (18, 34, "container_red"), (34, 32, "container_blue")]:
    container(x, z, 0, True, c); container(x, z, 1, True, c)
m.ladder((-34, 33.2), 5.2, 'n', 0)
m.ladder((18, 35.2), 5.2, 'n', 0)
m.ladder((0, 30.8), 5.2, 's', 0)
for x, z in [(-44, 42), (-24, 44), (-6, 42), (12, 44), (28, 42), (44, 44)]:
    container(x, z, 0, False, "container_green" if x % 3 else "container_red")

# South yard: loading dock, trucks, barriers.
m.box("LoadingDock", [-11, 0.6, -14], [12, 1.2, 5], "concrete")
m.ramp("DockRamp", -20, -14, -17, -14, 0, 1.2, width=3.0, mat="concrete")
for x in (-24, 12):
    m.box("TruckTrailer", [x, 1.6, -26], [2.5, 3.2, 9], "metal")
    m.box("TruckCab", [x, 1.4, -32.5], [2.5, 2.8, 3], "container_blue")
for x, z in [(-36, -20), (-30, -36), (-4, -30), (4, -38), (26, -20), (34, -34), (40, -12)]:
    m.box("Barrier", [x, 0.5, z], [3, 1, 0.6], "concrete")
for x, z in [(-2, -20), (24, -30), (-40, -30)]:
    m.box("Sandbags", [x, 0.55, z], [4, 1.1, 1], "sandbag")

# West office with roof access, east fuel tanks and pipes.
m.building(-40, -2, 10, 8, 3.4, doors="e", mat="brick", roof_mat="roof", parapet=1.0, base="Office")
m.ladder((-45.0, -4.0), 3.8, 'w', 0)
for z in (-12, -4, 4):
    m.box("FuelTank", [42, 2.5, z], [4, 5, 4], "metal")
m.box("Pipe", [36, 3.6, -4], [8, 0.6, 0.6], "metal")
m.box("PipeRack", [36, 1.6, -8], [0.5, 3.2, 0.5], "metal")

# Watchtowers in two corners.
def tower(x, z, h=5):
    for dx in (-1.4, 1.4):
        for dz in (-1.4, 1.4):
            m.box("TowerLeg", [x + dx, h / 2, z + dz], [0.3, h, 0.3], "wood")
    m.box("TowerFloor", [x, h + 0.15, z], [3.4, 0.3, 3.4], "wood")
    for dx, dz, sx, sz in [(0, 1.6, 3.4, 0.2), (0, -1.6, 3.4, 0.2), (1.6, 0, 0.2, 3.0), (-1.6, 0, 0.2, 3.0)]:
        m.box("TowerRail", [x + dx, h + 0.85, z + dz], [sx, 1.1, sz], "wood")
    m.ladder((x, z - 1.7), h + 0.3, 's', 0)
tower(-44, -44); tower(44, 44)

for p in [(-45, -34), (-45, 15), (-30, 6), (-22, -44), (0, -44), (20, -44), (45, -40), (45, 12), (30, 8),
          (-26, 28), (-8, 28), (14, 29), (28, 28), (-30, 44), (4, 47), (38, 38), (-27, -12), (22, -13)]:
    m.spawn(list(p), (3, 3))
m.write(os.path.join(CONTENT, "maps/warehouse.json"))
