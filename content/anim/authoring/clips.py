# Authoring script: regenerates content/anim/clips/soldier.json, the keyframed
# poses of the soldier's parts (run it with python3 from anywhere; hand edits
# to that JSON are overwritten). Keys are written here in normalised time and
# scaled by the length the controller or the gun's animation set gives the
# clip, so a clip always spans its state exactly.
#
# Parts (the soldier model's object names): Body (torso, its position carries
# the stance height), Head, LeftArm and RightArm (shoulder pivots, hanging
# along -Y; a negative x angle swings an arm forward), LeftLeg and RightLeg
# (hip pivots), GunHold (the held gun's parent, below Body).
import glob, json, os

HERE = os.path.dirname(os.path.abspath(__file__))
ANIM = os.path.join(HERE, "..")

lengths = {}
controller = json.load(open(os.path.join(ANIM, "soldier.json")))
for layer in controller["layers"]:
    for s in layer["states"]:
        lengths[s["clip"]] = s["length"]
for f in sorted(glob.glob(os.path.join(ANIM, "sets", "*.json"))):
    for o in json.load(open(f))["clips"].values():
        lengths[o["clip"]] = o["length"]

REST = {
    "Body": {"position": [0, 0.95, 0], "rotation": [0, 0, 0]},
    "Head": {"rotation": [0, 0, 0]},
    "RightArm": {"rotation": [-72, -12, 0]},
    "LeftArm": {"rotation": [-80, 32, 0]},
    "RightLeg": {"position": [0.11, 0.9, 0], "rotation": [0, 0, 0]},
    "LeftLeg": {"position": [-0.11, 0.9, 0], "rotation": [0, 0, 0]},
    "GunHold": {"position": [0.1, 0.3, 0.4], "rotation": [0, 0, 0]},
}

def r3(v):
    return [round(x, 4) for x in v]

def clip(name, loop, tracks):
    """tracks: part -> list of (t 0..1, {"position": .., "rotation": ..})."""
    length = lengths[name]
    out = []
    for part, keys in tracks.items():
        ks = []
        for t, k in keys:
            key = {"time": round(t * length, 4)}
            for ch in ("position", "rotation"):
                if ch in k:
                    key[ch] = r3(k[ch])
            ks.append(key)
        out.append({"name": part, "keys": ks})
    return {"name": name, "length": length, "loop": loop, "tracks": out}

def hold(part, **k):
    return [(0, k)]

clips = []

# Base layer: legs and stance height.
def legs(swing, lift, height, pitch=0, spread=0.11, base=(0, 0)):
    l0, r0 = base
    return {
        "Body": [(0, {"position": [0, height, 0], "rotation": [pitch, 0, 0]}),
                 (0.25, {"position": [0, height + lift, 0], "rotation": [pitch, 0, 0]}),
                 (0.5, {"position": [0, height, 0], "rotation": [pitch, 0, 0]}),
                 (0.75, {"position": [0, height + lift, 0], "rotation": [pitch, 0, 0]})],
        "LeftLeg": [(0, {"position": [-spread, height - 0.05, 0], "rotation": [l0 - swing, 0, 0]}),
                    (0.5, {"position": [-spread, height - 0.05, 0], "rotation": [l0 + swing, 0, 0]})],
        "RightLeg": [(0, {"position": [spread, height - 0.05, 0], "rotation": [r0 + swing, 0, 0]}),
                     (0.5, {"position": [spread, height - 0.05, 0], "rotation": [r0 - swing, 0, 0]})],
    }

clips.append(clip("Body_Stand", True, {
    "Body": [(0, {"position": [0, 0.95, 0], "rotation": [0, 0, 0]}), (0.5, {"position": [0, 0.945, 0], "rotation": [0, 0, 0]})],
    "LeftLeg": hold("LeftLeg", position=[-0.11, 0.9, 0], rotation=[0, 0, 0]),
    "RightLeg": hold("RightLeg", position=[0.11, 0.9, 0], rotation=[0, 0, 0]),
}))
clips.append(clip("Body_Walk", True, legs(24, 0.02, 0.95)))
clips.append(clip("Body_Run", True, legs(42, 0.04, 0.93, pitch=8)))
# Kneeling: the right thigh forward, the left leg reaching back to the ground.
clips.append(clip("Body_Squat", True, {
    "Body": [(0, {"position": [0, 0.62, 0], "rotation": [6, 0, 0]}), (0.5, {"position": [0, 0.615, 0], "rotation": [6, 0, 0]})],
    "LeftLeg": hold("LeftLeg", position=[-0.11, 0.57, 0], rotation=[56, 0, 0]),
    "RightLeg": hold("RightLeg", position=[0.11, 0.57, 0], rotation=[-62, 0, 0]),
}))
clips.append(clip("Body_SquatWalk", True, legs(16, 0.015, 0.62, pitch=6, base=(52, -52))))

# Actions layer: arms, head and the held gun, one family of poses per gun type.
FAMILIES = {
    # idle gun position, aim gun position, run tilt, reload tilt, arm reach (extra forward swing)
    "Rifle": dict(idle=[0.1, 0.3, 0.4], aim=[0.0, 0.62, 0.42], run=30, reach=0),
    "Sniper": dict(idle=[0.1, 0.3, 0.38], aim=[0.0, 0.63, 0.38], run=34, reach=0),
    "LMG": dict(idle=[0.12, 0.25, 0.38], aim=[0.02, 0.58, 0.4], run=36, reach=-2),
    "HMG": dict(idle=[0.1, 0.25, 0.45], aim=[0.0, 0.55, 0.45], run=10, reach=0),
    "SMG": dict(idle=[0.1, 0.32, 0.38], aim=[0.0, 0.62, 0.4], run=26, reach=2),
    "Shotgun": dict(idle=[0.1, 0.3, 0.4], aim=[0.0, 0.62, 0.42], run=30, reach=0),
    "Pistol": dict(idle=[0.06, 0.34, 0.45], aim=[0.0, 0.64, 0.52], run=40, reach=-8),
}

def arms(right, left, gun_pos, gun_rot=(0, 0, 0), head=(0, 0, 0)):
    return {"RightArm": {"rotation": list(right)}, "LeftArm": {"rotation": list(left)},
            "GunHold": {"position": list(gun_pos), "rotation": list(gun_rot)}, "Head": {"rotation": list(head)}}

def pose_track(keys):
    """keys: list of (t, pose dict from arms()) -> part tracks."""
    tracks = {}
    for t, pose in keys:
        for part, k in pose.items():
            tracks.setdefault(part, []).append((t, k))
    return tracks

for fam, f in FAMILIES.items():
    reach = f["reach"]
    idle = arms((-72 + reach, -12, 0), (-80 + reach, 32, 0), f["idle"])
    idle_b = arms((-74 + reach, -12, 0), (-81 + reach, 32, 0), [f["idle"][0], f["idle"][1] - 0.01, f["idle"][2]])
    aim = arms((-86 + reach, -4, 0), (-88 + reach, 24, 0), f["aim"], head=(4, 0, 0))
    aim_b = arms((-86.5 + reach, -4, 0), (-88.5 + reach, 24, 0), [f["aim"][0], f["aim"][1] - 0.004, f["aim"][2]], head=(4, 0, 0))
    run = arms((-48, -22, 0), (-58, 26, 0), [0.16, 0.2, 0.3], (f["run"], -24, 0))
    run_b = arms((-52, -22, 0), (-54, 26, 0), [0.16, 0.22, 0.3], (f["run"], -24, 0))
    clips.append(clip(fam + "_Idle", True, pose_track([(0, idle), (0.5, idle_b)])))
    clips.append(clip(fam + "_Run", True, pose_track([(0, run), (0.5, run_b)])))
    for aim_name in ("_Aim", "_RedDot_Aim", "_ACOG_Aim"):
        clips.append(clip(fam + aim_name, True, pose_track([(0, aim), (0.5, aim_b)])))

    def kick(base, back, climb):
        p = [base["GunHold"]["position"][0], base["GunHold"]["position"][1] + climb, base["GunHold"]["position"][2] - back]
        r = base["RightArm"]["rotation"]
        l = base["LeftArm"]["rotation"]
        kicked = arms((r[0] - 4, r[1], 0), (l[0] - 3, l[1], 0), p, (-7, 0, 0), base["Head"]["rotation"])
        return [(0, base), (0.15, kicked), (1, base)]
    clips.append(clip(fam + "_Shoot_Idle", False, pose_track(kick(idle, 0.06, 0.01))))
    clips.append(clip(fam + "_Shoot_Aim", False, pose_track(kick(aim, 0.05, 0.015))))

    # Magazine change: tilt the gun, the left hand drops the magazine, fetches
    # another from the belt and seats it.
    tilt = [f["idle"][0], f["idle"][1] + 0.02, f["idle"][2] - 0.05]
    clips.append(clip(fam + "_Reload", False, pose_track([
        (0, idle),
        (0.15, arms((-70 + reach, -14, 0), (-55, 20, 0), tilt, (-10, 0, 25), (12, 0, 0))),
        (0.35, arms((-70 + reach, -14, 0), (-15, 5, 0), tilt, (-10, 0, 25), (16, 0, 0))),
        (0.6, arms((-70 + reach, -14, 0), (-25, 10, 0), tilt, (-10, 0, 25), (16, 0, 0))),
        (0.8, arms((-70 + reach, -14, 0), (-62, 22, 0), tilt, (-10, 0, 25), (12, 0, 0))),
        (1, idle)])))
    # Bolt cycle: the right hand leaves the grip, works the bolt, returns.
    clips.append(clip(fam + "_Bolt_Reload", False, pose_track([
        (0, idle),
        (0.25, arms((-62, -32, 0), (-80 + reach, 32, 0), f["idle"], (0, 0, 10))),
        (0.55, arms((-50, -38, 0), (-80 + reach, 32, 0), f["idle"], (0, 0, 10))),
        (0.85, arms((-66, -20, 0), (-80 + reach, 32, 0), f["idle"], (0, 0, 4))),
        (1, idle)])))

# Shell by shell: the gun turned over, the left hand feeds each shell from the
# belt into the loading port, then works the pump.
sg = FAMILIES["Shotgun"]
port = arms((-70, -14, 0), (-62, 22, 0), [0.1, 0.32, 0.36], (-8, 0, -35), (10, 0, 0))
belt = arms((-70, -14, 0), (-18, 8, 0), [0.1, 0.32, 0.36], (-8, 0, -35), (10, 0, 0))
sg_idle = arms((-72, -12, 0), (-80, 32, 0), sg["idle"])
clips.append(clip("Shotgun_Reload_Start", False, pose_track([(0, sg_idle), (1, port)])))
clips.append(clip("Shotgun_Reload_Shell", False, pose_track([(0, port), (0.4, belt), (0.8, port), (1, port)])))
clips.append(clip("Shotgun_Reload_End", False, pose_track([
    (0, port), (0.3, arms((-72, -12, 0), (-80, 32, 0), sg["idle"])),
    (0.55, arms((-72, -12, 0), (-68, 34, 0), [0.1, 0.3, 0.36])), (1, sg_idle)])))

# Knife: the gun lowered, the right arm winds back and thrusts forward.
low = [0.2, 0.05, 0.25]
clips.append(clip("Knife_Melee", False, pose_track([
    (0, arms((-72, -12, 0), (-80, 32, 0), low, (50, 0, 0))),
    (0.25, arms((-25, -40, 0), (-40, 20, 0), low, (50, 0, 0), (0, -8, 0))),
    (0.5, arms((-105, 8, 0), (-30, 15, 0), low, (50, 0, 0), (6, 6, 0))),
    (1, arms((-72, -12, 0), (-80, 32, 0), low, (50, 0, 0)))])))
# Throw: the right arm swings up and back over the shoulder and throws.
clips.append(clip("Grenade_Throw", False, pose_track([
    (0, arms((-72, -12, 0), (-80, 32, 0), low, (50, 0, 0))),
    (0.3, arms((-160, -12, 0), (-95, 15, 0), low, (50, 0, 0), (-6, 0, 0))),
    (0.5, arms((-55, -8, 0), (-40, 20, 0), low, (50, 0, 0), (8, 0, 0))),
    (1, arms((-72, -12, 0), (-80, 32, 0), low, (50, 0, 0)))])))
# Weapon change: the gun dips out of view and comes back up.
clips.append(clip("Weapon_Switch", False, pose_track([
    (0, arms((-72, -12, 0), (-80, 32, 0), FAMILIES["Rifle"]["idle"])),
    (0.5, arms((-40, -12, 0), (-45, 30, 0), [0.12, 0.05, 0.3], (45, 0, 0))),
    (1, arms((-72, -12, 0), (-80, 32, 0), FAMILIES["Rifle"]["idle"]))])))

# Ladder: hands over hands and high steps, the gun slung on the back.
clips.append(clip("Body_Climb", True, {
    "Body": [(0, {"position": [0, 0.95, 0.05], "rotation": [-4, 0, 0]}), (0.5, {"position": [0, 0.97, 0.05], "rotation": [-4, 0, 0]})],
    "LeftLeg": [(0, {"position": [-0.11, 0.9, 0], "rotation": [-55, 0, 0]}), (0.5, {"position": [-0.11, 0.9, 0], "rotation": [-10, 0, 0]})],
    "RightLeg": [(0, {"position": [0.11, 0.9, 0], "rotation": [-10, 0, 0]}), (0.5, {"position": [0.11, 0.9, 0], "rotation": [-55, 0, 0]})],
}))
slung = [0.15, 0.1, -0.2]
clips.append(clip("Arms_Climb", True, pose_track([
    (0, arms((-165, -8, 0), (-125, 8, 0), slung, (75, 0, 0), (-18, 0, 0))),
    (0.5, arms((-125, -8, 0), (-165, 8, 0), slung, (75, 0, 0), (-18, 0, 0)))])))

missing = sorted(set(lengths) - {c["name"] for c in clips})
if missing:
    raise SystemExit("clips without poses: " + ", ".join(missing))
out = {"name": "SoldierClips", "animations": clips}
with open(os.path.join(ANIM, "clips", "soldier.json"), "w") as fp:
    fp.write("{\n  \"name\": \"SoldierClips\",\n  \"animations\": [\n")
    fp.write(",\n".join("    " + json.dumps(c, separators=(", ", ": ")) for c in clips))
    fp.write("\n  ]\n}\n")
