# Authoring script: regenerates the JSON it writes under content/ (run it with
# python3 from anywhere; hand edits to that JSON are overwritten).
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import sys, math, random; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib import Map
m = Map("desert", True)
m.d.update({"mapMaxBounds": 400, "bigMapOrthoScale": 420, "minimumRespawnDistance": 40,
            "lobbyCamera": {"position": [0, 90, -260], "rotation": [18, 0, 0]},
            "look": {"sunDirection": [-0.3, -0.85, 0.4], "sunColour": [1.0, 0.93, 0.8], "skyColour": [0.72, 0.8, 0.92],
                     "fogColour": [0.86, 0.8, 0.68], "fogStart": 200, "fogEnd": 1100}})
TOWN_H = 2.0
sites = []
def site(x, z, r, h, blend=25): sites.append({"center": [x, z], "radius": r, "blend": blend, "height": h})
site(0, 0, 75, TOWN_H, 40)                                   # town
for x in range(-330, -149, 30): site(x, 230, 18, 3.0, 30)    # airstrip
outposts = [(220, 180, 6.0), (250, -210, 5.0), (-240, -200, 4.0), (90, 300, 5.0), (-300, 40, 6.0)]
for x, z, h in outposts: site(x, z, 16, h, 20)
depots = [(-160, -320, 3.0), (170, -320, 3.0), (-60, 320, 4.0), (320, 60, 4.0)]
for x, z, h in depots: site(x, z, 20, h, 25)
m.d["terrain"] = {"size": [900, 900], "resolution": 129, "material": "sand",
                  "generator": {"seed": 1337, "baseHeight": 0, "amplitude": 6, "frequency": 0.006, "octaves": 4,
                                "persistence": 0.45,
                                "hills": [{"center": [140, 60], "radius": 110, "height": 28}, {"center": [-150, 110], "radius": 90, "height": 22},
                                          {"center": [-100, -140], "radius": 120, "height": 34}, {"center": [110, -150], "radius": 80, "height": 18},
                                          {"center": [330, -330], "radius": 140, "height": 45}, {"center": [-350, -360], "radius": 120, "height": 40},
                                          {"center": [380, 330], "radius": 150, "height": 50}, {"center": [-30, 170], "radius": 60, "height": 15}],
                                "flatAreas": sites},
                  "treePrototypes": [{"templateName": "PalmTree", "height": 9, "radius": 0.35}, {"templateName": "DeadTree", "height": 5, "radius": 0.3}]}

# Town: a grid of flat-roofed houses with roof access, a market street and a mosque-like hall.
random.seed(8)
blocks = [(-45, -45), (-15, -45), (15, -45), (45, -45), (-45, -15), (45, -15), (-45, 15), (45, 15), (-45, 45), (-15, 45), (15, 45), (45, 45)]
for i, (x, z) in enumerate(blocks):
    w, d = random.choice([(10, 9), (12, 8), (9, 11)])
    h = random.choice([3.4, 3.4, 6.4])
    doors = "ns" if i % 2 else "ew"
    m.building(x, z, w, d, h, y=TOWN_H, doors=doors, mat="sandstone", roof_mat="sandstone", parapet=1.0, base="House")
    m.ladder((x + w / 2, z + d / 2 - 1.5), h + 0.6, 'e', TOWN_H)
m.building(0, 0, 18, 18, 7, y=TOWN_H, doors="nsew", mat="plaster", roof_mat="sandstone", parapet=1.2, door_w=3, door_h=3.2, base="Hall")
m.ladder((9, -6), 7.6, 'e', TOWN_H)
m.ladder((-9, 6), 7.6, 'w', TOWN_H)
m.building(12, 12, 4, 4, 16, y=TOWN_H, doors="s", mat="plaster", roof_mat="plaster", parapet=1.1, door_w=1.4, base="Minaret")
m.ladder((12, 14), 16.6, 'n', TOWN_H)
for x, z in [(-28, -2), (-28, 6), (28, -6), (28, 2), (-4, -28), (6, -28), (-6, 28), (4, 28)]:
    m.box("Stall", [x, TOWN_H + 0.45, z], [2.8, 0.9, 1.4], "wood")
for x, z, sx, sz in [(-62, 0, 0.8, 30), (62, 0, 0.8, 30), (0, -62, 30, 0.8), (0, 62, 30, 0.8)]:
    m.box("TownWall", [x, TOWN_H + 1.2, z], [sx, 2.4, sz], "sandstone")

# Airstrip with hangar and planes.
m.box("Runway", [-240, 3.05, 230], [200, 0.1, 22], "asphalt")
m.building(-240, 262, 26, 18, 9, y=3.0, doors="s", mat="metal", roof_mat="metal", parapet=0, door_w=18, door_h=7.5, base="Hangar")
m.building(-175, 252, 6, 6, 3.2, y=3.0, doors="s", mat="plaster", roof_mat="roof", parapet=1.0, base="Tower")
m.ladder((-172, 250), 3.8, 'e', 3.0)
m.vehicle([-300, 3.2, 224], 90, 1)
m.vehicle([-270, 3.2, 236], 90, 1)

# Tank depots on both sides, with cover walls.
for x, z, h in depots:
    yaw = math.degrees(math.atan2(-x, -z))
    m.vehicle([x - 8, h + 0.2, z], yaw, 0)
    m.vehicle([x + 8, h + 0.2, z], yaw, 0)
    m.box("DepotWall", [x, h + 1.5, z - 12 if z < 0 else z + 12], [30, 3, 1], "concrete")
    m.box("DepotShed", [x + 16, h + 2, z], [6, 4, 10], "metal")

# Outposts: sandbag rings, a mounted gun each, a watchtower.
for i, (x, z, h) in enumerate(outposts):
    yaw = math.degrees(math.atan2(-x, -z))   # guns face the town
    r = 5
    for a in range(0, 360, 60):
        if a == 180: continue  # the way in, at the back
        rad = math.radians(a + yaw)
        m.box("Sandbags", [x + r * math.sin(rad), h + 0.55, z + r * math.cos(rad)], [5.2, 1.1, 1.0], "sandbag", rot=[0, a + yaw, 0])
    m.hmg([x + 2.5 * math.sin(math.radians(yaw)), h, z + 2.5 * math.cos(math.radians(yaw))], yaw)
    tx, tz = x - 9 * math.sin(math.radians(yaw)), z - 9 * math.cos(math.radians(yaw))
    for dx in (-1.4, 1.4):
        for dz in (-1.4, 1.4):
            m.box("TowerLeg", [tx + dx, h + 3, tz + dz], [0.3, 6, 0.3], "wood")
    m.box("TowerFloor", [tx, h + 6.15, tz], [3.4, 0.3, 3.4], "wood")
    m.ladder((tx, tz - 1.7), 6.3, 's', h)
m.hmg([6, TOWN_H + 7.3 + 0.0, -6], 180)     # on the hall roof, covering the south road

# Rocks and wrecks in the open for cover on the way between positions.
random.seed(99)
def clear(x, z, r):
    for s in sites:
        if math.hypot(x - s["center"][0], z - s["center"][1]) < s["radius"] + r + 6: return False
    return True
n = 0
while n < 70:
    x, z = random.uniform(-380, 380), random.uniform(-380, 380)
    if not clear(x, z, 6): continue
    s = random.uniform(2, 6)
    m.box("Rock", [x, z], [s * random.uniform(0.8, 1.6), s * random.uniform(0.5, 1.0), s], "rock", rot=[0, random.uniform(0, 360), 0], lift=-0.4)
    n += 1
for x, z in [(60, -120), (-80, 90), (160, -20), (-190, -40), (20, 200), (200, 260)]:
    m.box("Wreck", [x, z], [2.6, 1.8, 5.5], "metal", rot=[0, random.uniform(0, 360), 0], lift=-0.2)

# Palms at the town edge and an oasis, a few dead trees in the dunes.
for a in range(0, 360, 24):
    m.trees.append({"prototype": 0, "position": [round(84 * math.cos(math.radians(a)), 2), round(84 * math.sin(math.radians(a)), 2)]})
n = 0
while n < 40:
    x, z = random.uniform(-400, 400), random.uniform(-400, 400)
    if clear(x, z, 3): m.trees.append({"prototype": 1, "position": [round(x, 2), round(z, 2)]}); n += 1

for p in [(-20, -30), (25, -25), (-30, 30), (28, 32), (0, -55), (-220, 200), (-130, 270), (200, 200), (240, -180),
          (-250, -180), (110, 290), (-290, 70), (-160, -300), (170, -300), (-60, 300), (300, 80), (100, -60), (-110, 40), (60, 140), (-20, -180)]:
    m.spawn(list(p), (6, 6))
sp = [(s["position"][0], s["position"][-1]) for s in m.spawns]
m.trees = [t for t in m.trees if all(math.hypot(t["position"][0] - x, t["position"][1] - z) > 6 for x, z in sp)]
m.write(os.path.join(CONTENT, "maps/desert.json"))
