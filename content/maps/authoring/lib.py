# Helpers shared by the map authoring scripts: boxes, buildings, ramps, ladders, spawn checks.
import json, math

class Map:
    def __init__(self, id, big):
        self.d = {"id": id, "isBigMap": big, "mapCenter": [0, 0, 0]}
        self.boxes = []; self.ladders = []; self.spawns = []; self.hmgs = []; self.vehicles = []; self.water = []
        self.trees = []; self.counts = {}

    def name(self, base):
        n = self.counts.get(base, 0); self.counts[base] = n + 1
        return f"{base}{n}"

    def box(self, base, pos, size, mat="concrete", rot=None, tag=None, layer=None, lift=None):
        b = {"name": self.name(base), "position": [round(v, 3) for v in pos], "size": [round(v, 3) for v in size], "material": mat}
        if rot and any(rot): b["rotation"] = [round(v, 3) for v in rot]
        if tag: b["tag"] = tag
        if layer: b["layer"] = layer
        if lift is not None: b["lift"] = lift
        self.boxes.append(b); return b

    def ladder(self, pos, height, facing, y0):
        # facing: direction from the wall towards the climber: 'n','s','e','w'; pos = point on the wall face
        x, z = pos
        off = {'n': (0, 0.2), 's': (0, -0.2), 'e': (0.2, 0), 'w': (-0.2, 0)}[facing]
        size = [0.8, height, 0.3] if facing in 'ns' else [0.3, height, 0.8]
        self.ladders.append({"name": self.name("Ladder"), "position": [round(x + off[0], 3), round(y0 + height / 2, 3), round(z + off[1], 3)], "size": size})

    def ramp(self, base, x0, z0, x1, z1, y0, y1, width=2.5, mat="wood"):
        # a plank from (x0,y0,z0) to (x1,y1,z1) along x or z
        dx, dz, dy = x1 - x0, z1 - z0, y1 - y0
        L = math.hypot(dx, dz); length = math.hypot(L, dy)
        ang = math.degrees(math.atan2(dy, L))
        if abs(dz) >= abs(dx):
            rot = [-ang if dz > 0 else ang, 0, 0]; size = [width, 0.3, length]
        else:
            rot = [0, 0, ang if dx > 0 else -ang]; size = [length, 0.3, width]
        return self.box(base, [(x0 + x1) / 2, (y0 + y1) / 2 - 0.1, (z0 + z1) / 2], size, mat, rot)

    def building(self, cx, cz, w, d, h, y=0, doors="s", mat="plaster", roof_mat="roof", parapet=1.0, wall=0.4, door_w=2.0, door_h=2.4, roof=True, base="House"):
        hw, hd = w / 2, d / 2
        def wall_seg(side):
            has_door = side in doors
            if side in "ns":
                zc = cz + (hd - wall / 2) * (1 if side == "n" else -1)
                length = w
                if has_door:
                    seg = (length - door_w) / 2
                    self.box(base + "Wall", [cx - door_w / 2 - seg / 2, y + h / 2, zc], [seg, h, wall], mat)
                    self.box(base + "Wall", [cx + door_w / 2 + seg / 2, y + h / 2, zc], [seg, h, wall], mat)
                    self.box(base + "Lintel", [cx, y + door_h + (h - door_h) / 2, zc], [door_w, h - door_h, wall], mat)
                else:
                    self.box(base + "Wall", [cx, y + h / 2, zc], [length, h, wall], mat)
            else:
                xc = cx + (hw - wall / 2) * (1 if side == "e" else -1)
                length = d - 2 * wall
                if has_door:
                    seg = (length - door_w) / 2
                    self.box(base + "Wall", [xc, y + h / 2, cz - door_w / 2 - seg / 2], [wall, h, seg], mat)
                    self.box(base + "Wall", [xc, y + h / 2, cz + door_w / 2 + seg / 2], [wall, h, seg], mat)
                    self.box(base + "Lintel", [xc, y + door_h + (h - door_h) / 2, cz], [wall, h - door_h, door_w], mat)
                else:
                    self.box(base + "Wall", [xc, y + h / 2, cz], [wall, h, length], mat)
        for s in "nsew": wall_seg(s)
        if roof:
            self.box(base + "Roof", [cx, y + h + 0.15, cz], [w, 0.3, d], roof_mat)
            if parapet:
                top = y + h + 0.3
                self.box(base + "Parapet", [cx, top + parapet / 2, cz + hd - 0.15], [w, parapet, 0.3], mat)
                self.box(base + "Parapet", [cx, top + parapet / 2, cz - hd + 0.15], [w, parapet, 0.3], mat)
                self.box(base + "Parapet", [cx + hw - 0.15, top + parapet / 2, cz], [0.3, parapet, d - 0.6], mat)
                self.box(base + "Parapet", [cx - hw + 0.15, top + parapet / 2, cz], [0.3, parapet, d - 0.6], mat)
        return y + h + 0.3

    def spawn(self, pos, area=(4, 4)):
        self.spawns.append({"name": self.name("Spawnpoint"), "position": [round(v, 3) for v in pos], "area": list(area)})

    def hmg(self, pos, yaw):
        # yaw: the direction the gun fires. The emplacement's gun points along its
        # local -x, so its own yaw is that + 90; the soldier stands 1 m behind it.
        self.hmgs.append({"name": self.name("HMG"), "position": [round(v, 3) for v in pos], "rotation": [0, round(yaw + 90, 3), 0], "equipPoint": [1.0, 0, 0]})

    def vehicle(self, pos, yaw, tank_type):
        self.vehicles.append({"name": self.name("Plane" if tank_type == 1 else "Tank"), "position": [round(v, 3) for v in pos], "rotation": [0, yaw, 0], "tankType": tank_type})

    # footprint clearance check (axis-aligned bound of each rotated box)
    def check_spawns(self):
        bad = []
        for s in self.spawns:
            x, z = s["position"][0], s["position"][-1]
            ax, az = s["area"][0] / 2 + 0.6, s["area"][1] / 2 + 0.6
            y = s["position"][1] if len(s["position"]) == 3 else None
            for b in self.boxes + self.ladders:
                bx, bz = b["position"][0], b["position"][-1]
                sx, sy, sz = b["size"]
                rot = b.get("rotation", [0, 0, 0])
                if any(abs(r) > 1 for r in rot):
                    ext = max(sx, sz) / 2
                    hx = hz = ext
                else:
                    hx, hz = sx / 2, sz / 2
                if abs(x - bx) < hx + ax and abs(z - bz) < hz + az:
                    if y is not None and len(b["position"]) == 3:
                        top = b["position"][1] + sy / 2
                        bottom = b["position"][1] - sy / 2
                        if y >= top - 0.05 or y + 2.0 < bottom:
                            continue
                    bad.append((s["name"], b["name"]))
        return bad

    def write(self, path):
        d = dict(self.d)
        d["terrain"]["trees"] = self.trees
        d["boxes"] = self.boxes; d["water"] = self.water; d["ladders"] = self.ladders
        d["spawnpoints"] = self.spawns; d["hmgs"] = self.hmgs; d["vehicles"] = self.vehicles
        bad = self.check_spawns()
        if bad: print(self.d["id"], "spawn clashes:", bad)
        with open(path, "w") as f:
            json.dump(d, f, indent=1)
            f.write("\n")
        print(self.d["id"], "boxes", len(self.boxes), "ladders", len(self.ladders), "spawns", len(self.spawns), "hmgs", len(self.hmgs), "vehicles", len(self.vehicles), "trees", len(self.trees))

def dumps(d):
    # one element per line for lists of objects, compact otherwise
    out = ["{"]
    keys = list(d.keys())
    for i, k in enumerate(keys):
        v = d[k]; comma = "," if i < len(keys) - 1 else ""
        if isinstance(v, list) and v and isinstance(v[0], dict):
            out.append(f'  "{k}": [')
            for j, e in enumerate(v):
                out.append("    " + json.dumps(e, separators=(", ", ": ")) + ("," if j < len(v) - 1 else ""))
            out.append("  ]" + comma)
        elif isinstance(v, dict):
            inner = dumps(v).split("\n")
            out.append(f'  "{k}": ' + inner[0])
            out += ["  " + l for l in inner[1:-1]]
            out.append("  " + inner[-1] + comma)
        else:
            out.append(f'  "{k}": ' + json.dumps(v, separators=(", ", ": ")) + comma)
    out.append("}")
    return "\n".join(out)

def _write(self, path):
    d = dict(self.d)
    d["terrain"] = dict(d["terrain"]); d["terrain"]["trees"] = self.trees
    d["boxes"] = self.boxes; d["water"] = self.water; d["ladders"] = self.ladders
    d["spawnpoints"] = self.spawns; d["hmgs"] = self.hmgs; d["vehicles"] = self.vehicles
    bad = self.check_spawns()
    if bad: print(self.d["id"], "spawn clashes:", bad)
    with open(path, "w") as f:
        f.write(dumps(d) + "\n")
    json.load(open(path))
    print(self.d["id"], "boxes", len(self.boxes), "ladders", len(self.ladders), "spawns", len(self.spawns), "hmgs", len(self.hmgs), "vehicles", len(self.vehicles), "trees", len(self.trees))
Map.write = _write
