# Authoring script: regenerates the JSON it writes under content/ (run it with
# python3 from anywhere; hand edits to that JSON are overwritten).
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import json, sys
P = lambda n, t, **k: dict(name=n, type=t, **k)
params = [P("Running", "bool"), P("Aiming", "bool"), P("Squatting", "bool"), P("ChangingWeapon", "bool"),
          P("Reloading", "bool"), P("BoltReloading", "bool"), P("isShotgun", "bool"), P("Meleeing", "bool"),
          P("Grenading", "bool"), P("isRedDot", "bool"), P("isACOG", "bool"), P("WalkSpeed", "float"),
          P("ShotgunReloadBullets", "int"), P("Shoot", "trigger"), P("Climbing", "bool")]
def c(p, mode, th=None):
    d = {"parameter": p, "mode": mode}
    if th is not None: d["threshold"] = th
    return d
def t(to, conds, dur=0.15, exit=None):
    d = {"to": to, "duration": dur, "conditions": conds}
    if exit is not None: d["exitTime"] = exit
    return d
def s(name, clip, length, loop=True, trans=(), **k):
    d = {"name": name, "clip": clip, "length": length, "loop": loop}
    d.update(k); d["transitions"] = list(trans); return d

moving = c("WalkSpeed", "greater", 0.1); still = c("WalkSpeed", "less", 0.1)
climb = [t("Climb", [c("Climbing", "if")], 0.15)]
base = {"name": "Base", "defaultState": "Stand", "anyState": climb, "states": [
    s("Stand", "Body_Stand", 2.0, trans=[t("Squat", [c("Squatting", "if")]), t("Run", [c("Running", "if"), moving]), t("Walk", [moving])]),
    s("Walk", "Body_Walk", 1.0, speedParameter="WalkSpeed", behaviours=["WalkSound"],
      trans=[t("Squat", [c("Squatting", "if")]), t("Run", [c("Running", "if")]), t("Stand", [still])]),
    s("Run", "Body_Run", 0.7, behaviours=["WalkSound"],
      trans=[t("Walk", [c("Running", "ifNot"), moving]), t("Stand", [still])]),
    s("Squat", "Body_Squat", 2.0, trans=[t("Stand", [c("Squatting", "ifNot")]), t("SquatWalk", [moving])]),
    s("SquatWalk", "Body_SquatWalk", 1.2, speedParameter="WalkSpeed", behaviours=["WalkSound"],
      trans=[t("Squat", [still]), t("Walk", [c("Squatting", "ifNot")])]),
    # On a ladder: hands over hands, the gun slung.
    s("Climb", "Body_Climb", 1.0, trans=[t("Stand", [c("Climbing", "ifNot")])]),
]}
notAction = []
aimPlain = [c("Aiming", "if"), c("isRedDot", "ifNot"), c("isACOG", "ifNot")]
actions = {"name": "Actions", "defaultState": "Idle",
    "anyState": [
        t("ChangeWeapon", [c("ChangingWeapon", "if")], 0.1),
        t("Grenade", [c("Grenading", "if")], 0.1),
        t("Melee", [c("Meleeing", "if")], 0.05),
        t("BoltReload", [c("BoltReloading", "if")], 0.1),
        t("Climb", [c("Climbing", "if")], 0.15),
    ],
    "states": [
    s("Idle", "Rifle_Idle", 2.0, trans=[t("Run", [c("Running", "if")]), t("AimACOG", [c("Aiming", "if"), c("isACOG", "if")]),
                                          t("AimRedDot", [c("Aiming", "if"), c("isRedDot", "if")]), t("Aim", aimPlain),
                                          t("Shoot", [c("Shoot", "if")], 0.05)]),
    s("Run", "Rifle_Run", 0.7, trans=[t("Idle", [c("Running", "ifNot")])]),
    s("Aim", "Rifle_Aim", 2.0, trans=[t("Idle", [c("Aiming", "ifNot")]), t("AimShoot", [c("Shoot", "if")], 0.05)]),
    s("AimRedDot", "Rifle_RedDot_Aim", 2.0, trans=[t("Idle", [c("Aiming", "ifNot")]), t("AimShoot", [c("Shoot", "if")], 0.05)]),
    s("AimACOG", "Rifle_ACOG_Aim", 2.0, trans=[t("Idle", [c("Aiming", "ifNot")]), t("AimShoot", [c("Shoot", "if")], 0.05)]),
    s("Shoot", "Rifle_Shoot_Idle", 0.3, loop=False, trans=[t("Idle", [], 0.1, exit=1.0)]),
    s("AimShoot", "Rifle_Shoot_Aim", 0.3, loop=False, trans=[t("Aim", [], 0.1, exit=1.0)]),
    s("Reload", "Rifle_Reload", 2.2, loop=False, trans=[t("Idle", [c("Reloading", "ifNot")], 0.2)]),
    s("ShotgunReloadStart", "Shotgun_Reload_Start", 0.4, loop=False,
      trans=[t("ShotgunReloadLoop", [c("ShotgunReloadBullets", "greater", 0)], 0, exit=1.0), t("Idle", [c("Reloading", "ifNot")], 0.2)]),
    # One loop per shell: leaving the state (also into itself) loads a shell, so it repeats while more than one is due.
    s("ShotgunReloadLoop", "Shotgun_Reload_Shell", 0.78, loop=False, behaviours=["ShotgunReload"],
      trans=[t("Idle", [c("Reloading", "ifNot")], 0.2), t("ShotgunReloadLoop", [c("ShotgunReloadBullets", "greater", 1)], 0, exit=1.0),
             t("ShotgunReloadEnd", [c("ShotgunReloadBullets", "less", 2)], 0, exit=1.0)]),
    s("ShotgunReloadEnd", "Shotgun_Reload_End", 0.5, loop=False, trans=[t("Idle", [c("Reloading", "ifNot")], 0.15)]),
    s("BoltReload", "Rifle_Bolt_Reload", 1.0, loop=False, trans=[t("Idle", [c("BoltReloading", "ifNot")], 0.1)]),
    s("Melee", "Knife_Melee", 0.6, loop=False, trans=[t("Idle", [c("Meleeing", "ifNot")], 0.1)]),
    s("Grenade", "Grenade_Throw", 1.2, loop=False, trans=[t("Idle", [c("Grenading", "ifNot")], 0.1)]),
    s("ChangeWeapon", "Weapon_Switch", 0.3, loop=False, trans=[t("Idle", [c("ChangingWeapon", "ifNot")], 0.1)]),
    s("Climb", "Arms_Climb", 1.0, trans=[t("Idle", [c("Climbing", "ifNot")], 0.15)]),
]}
# Reloads start from the resting, running and aiming states only, so a
# running reload is never restarted by its own condition.
reloads = [t("ShotgunReloadStart", [c("Reloading", "if"), c("isShotgun", "if")], 0.1),
           t("Reload", [c("Reloading", "if"), c("isShotgun", "ifNot")], 0.1)]
for st in actions["states"]:
    if st["name"] in ("Idle", "Run", "Aim", "AimRedDot", "AimACOG", "Shoot", "AimShoot"):
        st["transitions"] = reloads + st["transitions"]
ctrl = {"name": "Soldier", "parameters": params, "layers": [base, actions]}
# The body layer's resting state is "Stand", so Play("Idle") always finds the
# weapon layer's state.
# the controller's JSON: parameters one per line, states one per line
out = ['{', '  "name": "Soldier",', '  "parameters": [']
out += ['    ' + json.dumps(p) + (',' if i < len(params) - 1 else '') for i, p in enumerate(params)]
out += ['  ],', '  "layers": [']
for li, L in enumerate([base, actions]):
    out.append('    {"name": %s, "defaultState": %s,' % (json.dumps(L["name"]), json.dumps(L["defaultState"])))
    if "anyState" in L:
        out.append('     "anyState": [')
        out += ['       ' + json.dumps(x) + (',' if i < len(L["anyState"]) - 1 else '') for i, x in enumerate(L["anyState"])]
        out.append('     ],')
    out.append('     "states": [')
    out += ['       ' + json.dumps(x) + (',' if i < len(L["states"]) - 1 else '') for i, x in enumerate(L["states"])]
    out.append('     ]}' + (',' if li == 0 else ''))
out += ['  ]', '}']
open(os.path.join(CONTENT, "anim/soldier.json"), "w").write("\n".join(out) + "\n")
json.load(open(os.path.join(CONTENT, "anim/soldier.json")))

def oset(name, prefix, lengths={}):
    clips = {}
    for st in actions["states"]:
        orig = st["clip"]
        if not orig.startswith("Rifle_"): continue
        new = prefix + orig[len("Rifle_"):]
        clips[orig] = {"clip": new, "length": lengths.get(orig, st["length"])}
    d = {"name": name, "controller": "Soldier", "clips": clips}
    lines = ['{', '  "name": %s,' % json.dumps(name), '  "controller": "Soldier",', '  "clips": {']
    items = list(clips.items())
    lines += ['    %s: %s%s' % (json.dumps(k), json.dumps(v), ',' if i < len(items) - 1 else '') for i, (k, v) in enumerate(items)]
    lines += ['  }', '}']
    open(os.path.join(CONTENT, f"anim/sets/{name}.json"), "w").write("\n".join(lines) + "\n")
oset("rifle", "Rifle_")
oset("smg", "SMG_", {"Rifle_Reload": 1.8})
oset("pistol", "Pistol_", {"Rifle_Reload": 1.5, "Rifle_Run": 0.6})
oset("shotgun", "Shotgun_", {"Rifle_Reload": 2.5})
oset("sniper", "Sniper_", {"Rifle_Reload": 2.8, "Rifle_Bolt_Reload": 1.2})
oset("lmg", "LMG_", {"Rifle_Reload": 3.5})
oset("hmg", "HMG_")
print("ok")
