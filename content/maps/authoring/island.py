# Authoring script: regenerates the JSON it writes under content/ (run it with
# python3 from anywhere; hand edits to that JSON are overwritten).
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import sys, math, random; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib import Map
m = Map("island", True)
m.d.update({"mapMaxBounds": 420, "bigMapOrthoScale": 420, "minimumRespawnDistance": 40,
            "lobbyCamera": {"position": [0, 120, -420], "rotation": [16, 0, 0]},
            "look": {"sunDirection": [0.4, -0.8, 0.45], "sunColour": [1.0, 0.97, 0.9], "skyColour": [0.5, 0.72, 0.96],
                     "fogColour": [0.72, 0.82, 0.92], "fogStart": 250, "fogEnd": 1200, "waterColour": [0.08, 0.35, 0.5],
                     "materials": {"jungle": [0.22, 0.42, 0.18]}}})
sites = []
def site(x, z, r, h, blend=25): sites.append({"center": [x, z], "radius": r, "blend": blend, "height": h})
VIL = (-150, 110, 8.0)
site(VIL[0], VIL[1], 45, VIL[2], 30)
for x in range(40, 221, 30): site(x, -190, 16, 6.0, 30)     # airstrip
site(130, -218, 20, 6.0, 25)                               # hangar
bunkers = [(-270, -60, 5.0, 250), (40, 285, 6.0, 0), (270, 60, 5.0, 90), (-120, -250, 5.0, 200), (-230, 200, 5.0, 310)]
for x, z, h, _ in bunkers: site(x, z, 14, h, 18)
depots = [(-40, -120, 9.0), (170, 170, 9.0)]
for x, z, h in depots: site(x, z, 18, h, 25)
m.d["terrain"] = {"size": [1000, 1000], "resolution": 129, "material": "jungle",
                  "generator": {"seed": 4242, "baseHeight": 7, "amplitude": 3.5, "frequency": 0.007, "octaves": 4, "persistence": 0.45,
                                "hills": [{"center": [60, 20], "radius": 170, "height": 38}, {"center": [-60, 40], "radius": 90, "height": 16},
                                          {"center": [160, 60], "radius": 80, "height": 14}, {"center": [-200, -150], "radius": 90, "height": 12}],
                                "flatAreas": sites,
                                "island": {"center": [0, 0], "radius": 290, "falloff": 80, "seaFloor": -14}},
                  "treePrototypes": [{"templateName": "PalmTree", "height": 10, "radius": 0.35}, {"templateName": "JungleTree", "height": 14, "radius": 0.5}]}
m.water.append({"name": "Sea", "position": [0, -10, 0], "size": [1200, 20, 1200]})

# Fishing village with a pier.
random.seed(3)
vx, vz, vh = VIL
for i, (dx, dz) in enumerate([(-22, -18), (0, -22), (22, -16), (-26, 6), (24, 8), (-12, 24), (12, 26)]):
    w, d = random.choice([(8, 7), (9, 8), (7, 9)])
    h = 3.2 if i % 3 else 6.2
    m.building(vx + dx, vz + dz, w, d, h, y=vh, doors="nsew"[i % 4], mat="wood", roof_mat="roof", parapet=0.9, base="Hut")
    m.ladder((vx + dx + w / 2, vz + dz), h + 0.5, 'e', vh)
m.building(vx, vz, 12, 10, 4, y=vh, doors="ns", mat="plaster", roof_mat="roof", parapet=1.0, door_w=3, base="Store")
m.ladder((vx - 6, vz + 2), 4.8, 'w', vh)
for dx, dz in [(-8, -6), (8, -6), (-6, 12), (6, 12), (14, -2), (-15, 0)]:
    m.box("Crate", [vx + dx, vh + 0.6, vz + dz], [1.2, 1.2, 1.2], "crate")
m.box("Pier", [-290, 1.0, 200], [8, 0.4, 60], "wood", rot=[0, 40, 0])
m.box("Boat", [-310, 0.4, 230], [3, 1.6, 8], "wood", rot=[0, 20, 0])

# Airstrip, hangar, two planes.
m.box("Runway", [130, 6.05, -190], [200, 0.1, 20], "asphalt")
m.building(130, -220, 26, 16, 9, y=6.0, doors="n", mat="metal", roof_mat="metal", parapet=0, door_w=18, door_h=7.5, base="Hangar")
m.vehicle([60, 6.2, -195], 90, 1)
m.vehicle([90, 6.2, -184], 90, 1)

# Tank depots at the ends of the island's road.
for x, z, h in depots:
    yaw = math.degrees(math.atan2(-x, -z))
    m.vehicle([x - 7, h + 0.2, z], yaw, 0); m.vehicle([x + 7, h + 0.2, z], yaw, 0)
    m.box("DepotWall", [x, h + 1.5, z + 11], [26, 3, 1], "concrete")
    m.box("DepotShed", [x - 15, h + 2, z], [6, 4, 10], "metal")

# Coastal bunkers with mounted guns facing the sea, and a gun on the summit.
for x, z, h, fire in bunkers:
    r = math.radians(fire)
    fx, fz = math.sin(r), math.cos(r)
    px, pz = -fz, fx   # sideways
    m.box("BunkerFront", [x + 3.5 * fx, h + 0.9, z + 3.5 * fz], [7, 1.8, 1.2], "concrete", rot=[0, fire, 0])
    m.box("BunkerSide", [x + 3.5 * px, h + 1.2, z + 3.5 * pz], [1.2, 2.4, 6], "concrete", rot=[0, fire, 0])
    m.box("BunkerSide", [x - 3.5 * px, h + 1.2, z - 3.5 * pz], [1.2, 2.4, 6], "concrete", rot=[0, fire, 0])
    m.box("BunkerRoof", [x + 1.0 * fx, h + 2.55, z + 1.0 * fz], [8.2, 0.3, 6], "concrete", rot=[0, fire, 0])
    m.hmg([x + 2.2 * fx, h, z + 2.2 * fz], fire)
    for k in (-1, 1):
        m.box("Sandbags", [x - 6 * fx + k * 5 * px, h + 0.55, z - 6 * fz + k * 5 * pz], [4, 1.1, 1], "sandbag", rot=[0, fire, 0])

# Ruins on the hill and rocks along the slopes.
for dx, dz, sx, sz, hh in [(0, 0, 10, 0.8, 3), (-5, 5, 0.8, 10, 2.2), (5, 3, 0.8, 6, 1.6), (0, 10, 6, 0.8, 2.6)]:
    m.box("Ruin", [60 + dx, 20 + dz], [sx, hh, sz], "rock", lift=-0.3)
random.seed(17)
def clear(x, z, r):
    for s in sites:
        if math.hypot(x - s["center"][0], z - s["center"][1]) < s["radius"] + r + 6: return False
    return math.hypot(x, z) < 260
n = 0
while n < 60:
    x, z = random.uniform(-260, 260), random.uniform(-260, 260)
    if not clear(x, z, 5): continue
    s = random.uniform(2, 5)
    m.box("Rock", [x, z], [s * random.uniform(0.8, 1.5), s * random.uniform(0.5, 1.0), s], "rock", rot=[0, random.uniform(0, 360), 0], lift=-0.4)
    n += 1

spawns = [(-150, 62), (-115, 150), (-196, 110), (100, -160), (160, -160), (-30, -90), (190, 150), (-250, -60), (40, 255), (250, 40),
          (-110, -220), (-210, 180), (60, 40), (-60, 10), (120, 90), (0, 150), (-160, -80), (206, -72), (-20, -200), (110, 220)]
for p in spawns: m.spawn(list(p), (6, 6))
n = 0
while n < 240:
    x, z = random.uniform(-270, 270), random.uniform(-270, 270)
    if not clear(x, z, 2): continue
    if any(math.hypot(x - a, z - b) < 8 for a, b in spawns): continue
    m.trees.append({"prototype": 0 if math.hypot(x, z) > 180 else 1, "position": [round(x, 2), round(z, 2)]}); n += 1
m.write(os.path.join(CONTENT, "maps/island.json"))
