# Authoring script: regenerates the JSON it writes under content/ (run it with
# python3 from anywhere; hand edits to that JSON are overwritten).
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import sys, math, random; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib import Map
m = Map("village", False)
m.d.update({"mapMaxBounds": 80, "bigMapOrthoScale": 60, "minimumRespawnDistance": 20,
            "lobbyCamera": {"position": [0, 35, -70], "rotation": [28, 0, 0]},
            "look": {"sunDirection": [0.35, -0.9, 0.45], "skyColour": [0.55, 0.72, 0.95], "fogColour": [0.75, 0.82, 0.9],
                     "fogStart": 80, "fogEnd": 320, "materials": {"stone": [0.58, 0.56, 0.5], "hay": [0.85, 0.75, 0.35]}}})
sites = []  # flat building sites (x, z, radius)
def site(x, z, r): sites.append({"center": [x, z], "radius": r, "blend": 6, "height": 0})

# Central square and house sites are level; the outskirts roll into hills.
site(0, 0, 16)
houses = [(-20, -4, 8, 7, 3.2, "e"), (-20, 12, 7, 8, 6.0, "e"), (20, -6, 8, 7, 6.0, "w"), (21, 10, 7, 7, 3.2, "w"),
          (-6, -22, 9, 7, 3.2, "n"), (10, -22, 8, 7, 6.0, "n"), (-36, -26, 8, 8, 3.2, "ne"), (36, -24, 8, 8, 3.2, "nw")]
for x, z, w, d, h, doors in houses: site(x, z, max(w, d) * 0.75)
site(0, 34, 14)        # church
site(-34, 30, 10)      # barn
site(36, 28, 7)        # hill tower
m.d["terrain"] = {"size": [140, 140], "resolution": 71, "material": "grass",
                  "generator": {"seed": 21, "baseHeight": 0, "amplitude": 1.2, "frequency": 0.03, "octaves": 3,
                                "hills": [{"center": [-50, -50], "radius": 30, "height": 5}, {"center": [52, -48], "radius": 28, "height": 4},
                                          {"center": [50, 45], "radius": 26, "height": 5}, {"center": [-52, 50], "radius": 24, "height": 3}],
                                "flatAreas": sites},
                  "treePrototypes": [{"templateName": "OakTree", "height": 9, "radius": 0.4}, {"templateName": "Bush", "height": 2, "radius": 0.6}]}

# Fountain and market stalls in the square.
m.box("FountainRim", [0, 0.4, 2.6], [5.6, 0.8, 0.4], "stone"); m.box("FountainRim", [0, 0.4, -2.6], [5.6, 0.8, 0.4], "stone")
m.box("FountainRim", [2.6, 0.4, 0], [0.4, 0.8, 4.8], "stone"); m.box("FountainRim", [-2.6, 0.4, 0], [0.4, 0.8, 4.8], "stone")
m.box("FountainPillar", [0, 1.2, 0], [0.8, 2.4, 0.8], "stone")
for x, z in [(-9, 8), (-9, -8), (9, 8), (9, -8)]:
    m.box("StallTable", [x, 0.45, z], [3, 0.9, 1.2], "wood")
    m.box("StallRoof", [x, 2.4, z], [3.4, 0.1, 2.0], "roof")

for x, z, w, d, h, doors in houses:
    top = m.building(x, z, w, d, h, doors=doors, mat="plaster", roof_mat="roof", parapet=0.9, base="House")
    # ladder on the back wall (the side away from the door)
    back = {"e": ('w', x - w / 2, z), "w": ('e', x + w / 2, z), "n": ('s', x, z - d / 2), "ne": ('s', x, z - d / 2), "nw": ('s', x, z - d / 2)}[doors]
    m.ladder((back[1], back[2]), h + 0.6, back[0], 0)
    if h > 5:
        m.box("UpperFloor", [x, 3.05, z + d / 4], [w - 0.8, 0.3, d / 2 - 0.4], "wood")
        m.ramp("HouseStairs", x - w / 2 + 1.4, z - d / 2 + 1.2, x - w / 2 + 1.4, z + 0.4, 0, 2.9, width=1.2, mat="wood")

# Church with a bell tower you can climb.
m.building(0, 36, 12, 18, 8, doors="s", mat="stone", roof_mat="roof", parapet=0, base="Church")
m.building(0, 24.5, 5, 5, 14, doors="ew", mat="stone", roof_mat="stone", parapet=1.1, door_w=1.6, base="BellTower")
m.ladder((0, 22.0), 14.6, 's', 0)
for x in (-3, 3):
    for z in (30, 34, 38):
        m.box("Pew", [x, 0.45, z], [4, 0.9, 0.6], "wood")

# Barn and hay bales.
m.building(-34, 30, 12, 10, 5, doors="ns", mat="wood", roof_mat="roof", parapet=0, door_w=4, door_h=3.6, base="Barn")
for x, z in [(-28, 20), (-40, 20), (-24, 38), (-31, 31), (-37, 28)]:
    m.box("HayBale", [x, z], [1.6, 1.2, 1.2], "hay")
m.box("HayStack", [-44, 22], [2.4, 2.4, 2.4], "hay")

# Hill tower overlooking the east road.
for dx in (-1.5, 1.5):
    for dz in (-1.5, 1.5):
        m.box("TowerLeg", [36 + dx, 3, 28 + dz], [0.3, 6, 0.3], "wood")
m.box("TowerFloor", [36, 6.15, 28], [3.6, 0.3, 3.6], "wood")
for dx, dz, sx, sz in [(0, 1.7, 3.6, 0.2), (1.7, 0, 0.2, 3.2), (-1.7, 0, 0.2, 3.2)]:
    m.box("TowerRail", [36 + dx, 6.85, 28 + dz], [sx, 1.1, sz], "wood")
m.ladder((36, 26.2), 6.3, 's', 0)

# Low stone walls along the lanes for cover.
for x, z, sx, sz in [(-12, -34, 14, 0.6), (14, -36, 12, 0.6), (-46, 0, 0.6, 16), (46, 4, 0.6, 14), (-28, 48, 12, 0.6),
                     (24, 46, 14, 0.6), (-50, -38, 10, 0.6), (48, -40, 0.6, 10), (30, -2, 0.6, 8), (-30, 4, 0.6, 8)]:
    m.box("StoneWall", [x, z], [sx, 1.1, sz], "stone")
for x, z in [(-14, 24), (14, 22), (28, -34), (-26, -40), (40, 10), (-40, 8)]:
    m.box("Cart", [x, z], [2, 1.3, 3], "wood")

# A hedge-topped stone boundary keeps the fight inside the village.
for k in range(8):
    c = -52.5 + 15 * k
    for x, z, sx, sz in [(c, -60, 15, 1), (c, 60, 15, 1), (-60, c, 1, 15), (60, c, 1, 15)]:
        m.box("Boundary", [x, z], [sx, 4.5, sz], "stone")
random.seed(4)
def clear(x, z, r):
    for b in m.boxes + m.ladders:
        if abs(b["position"][0] - x) < b["size"][0] / 2 + r and abs(b["position"][-1] - z) < b["size"][2] / 2 + r: return False
    for s in sites:
        if math.hypot(x - s["center"][0], z - s["center"][1]) < s["radius"]: return False
    return True
n = 0
while n < 45:
    x, z = random.uniform(-62, 62), random.uniform(-62, 62)
    if clear(x, z, 2.5):
        m.trees.append({"prototype": 0 if n % 3 else 1, "position": [round(x, 2), round(z, 2)]}); n += 1

for p in [(-8, 12), (8, -12), (-13, -14), (14, 16), (-28, -12), (28, 18), (0, -40), (-44, -12), (44, -12),
          (-44, 40), (44, 40), (0, 52), (-56, 16), (56, 20), (-22, -50), (24, -52)]:
    m.spawn(list(p), (3, 3))
# ensure trees do not sit on spawn points
sp = [(s["position"][0], s["position"][-1]) for s in m.spawns]
m.trees = [t for t in m.trees if all(math.hypot(t["position"][0] - x, t["position"][1] - z) > 4 for x, z in sp)]
m.write(os.path.join(CONTENT, "maps/village.json"))
