#!/usr/bin/python3
"""Writes the sample models and the sample map of data/ as M3D files, with
their textures (BMP: the model reader names every texture ".bmp"):

- Models/Misc/Crate.M3D: a static prop (one textured box);
- Models/Chars/Sample/SampleChar.M3D: a character: biped bones with a
  skinned body, a head mesh that collapses into its bone, a camera with a
  target, a spot light with a target, a sprite, a flare, a kept dummy
  (DM_Hand) and a construction dummy that the reader drops; its model INI;
  and SampleChar.lod1.M3D, its lower-detail model;
- Levels/Menu/Map/Map3D.m3d: the map of the sample level: two rooms
  ("SectorA", "SectorB", each a floor-and-walls mesh named as a side of the
  portal between them), a doorway portal, a glass pane, a lamp, a two-sided
  wall material and a transparent glass material, a pillar in room A, a light
  with shadows that the lightmap compiler collects (the map's lights go
  off when the level starts: they live on in the lightmaps), a lamp with
  real-time shadows over the crate markers, a hidden area-light panel over
  room B whose material names the area light "Lamp01", dummies "DM_Start"
  and "DM_Exit", and a roofed flight hall about 30,000 units across beyond
  room B's front wall ("FlightHall", lit at its corners by its own light,
  not by lightmaps), joined to room B by a second portal wide enough for
  the sample ship;
- Levels/Menu/Map/Sky.m3d: the level's sky: a box seen from inside, blue
  fading to a pale horizon, with a sun low on its +X side;
- Models/Chars/Sample/SampleChar_walk.M3D: the character's walk cycle
  (16 frames: the root moves forward, the pelvis bobs, the thighs swing);
- Models/Chars/Sample/SampleChar_idle.M3D: the character standing (26
  frames: the root stays, the body breathes and sways);
- Models/Chars/Walker/Walker.M3D: the walking sample character (the sample
  body with DC_Root at its hip, DC_Floor and DC_Camera) and its cycles
  Walker_<Relax, Look, Walk, Run, Turn, Fall>.M3D, and Walker_Stand.M3D
  (ten seconds standing still, for the long actions of cut-scenes);
- Models/Misc/Blob.M3D, its morph animation Blob_morph.M3D (4 targets)
  and its INI with the morphing sequence;
- Models/Misc/NodeFX.M3D: a cart with a node of each effect: four wheels,
  a rolling fan, a spring antenna, a cloth flag and a hair tail;
- Models/Misc/HeatHaze.M3D: a pane drawn only in the distortion pass, whose
  texture holds distortion offsets (heat haze);
- Models/Elements/Fan/Fan.m3d and Anm/Loop.m3d: a map element whose blades
  turn;
- Models/Misc/Door/Door.M3D: a door panel with its Open, Opened, Close and
  Closed movements (Door_<action>.M3D);
- Models/Misc/Action, MMission, SMission: the floating use, mission and
  target arrows with their spin (.anim.M3D) and glow nodes;
- Models/Vehicles/Ships/S/S.m3d: the sample ship: a hull whose nose points
  along -Z, with its dummies: DC_Root, DC_VRadius and DC_WRadius (the radii
  of its collision sphere and of its sphere against the map), DC_Camera,
  DC_Player_01 (the pilot's seat), the mounts DC_Laser_01 and _02 and the
  gun mounts DC_Shells_01 to _04;
- bmp/vacia.m3d: the engine's empty scene.

Each model is written in binary form; a text twin "<name>_txt" beside the
crate, the character and the map holds the same scene for the tests that
compare the two forms and for the reader's benchmark. Deterministic: the
same files every run. Run from anywhere:
    /usr/bin/python3 tools/datagen/make_models.py
"""
import math
import os

import numpy as np
from PIL import Image

from make_traffic_tracks import track_dummies
from m3d_writer import (AnimNode, BitmapMap, Camera, Light, Material, Mesh, Node, Portal, Scene, Transform, anim_bytes,
                        m3d_bytes)

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def save(path, data):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def write_model(path, scene, binary=True, labels=False):
    save(path, m3d_bytes(scene, binary, labels))


def save_bmp(path, pixels):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    Image.fromarray(np.asarray(pixels, dtype=np.uint8), "RGB").save(full)


# -- geometry -----------------------------------------------------------------

def box(lo, hi, tile=1.0):
    """A closed box, four vertices a face, outward faces and flat normals."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    faces = [  # corners counter-clockwise seen from outside, outward normal
        ((x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (1, 0, 0)),
        ((x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (-1, 0, 0)),
        ((x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (0, 1, 0)),
        ((x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (0, -1, 0)),
        ((x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (0, 0, 1)),
        ((x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (0, 0, -1)),
    ]
    return quads(faces, tile)


def quads(faces, tile=1.0, cell=None):
    """Rectangles (c0, c1, c2, c3, outward normal) as two triangles each, or,
    with `cell`, as a grid of squares of about that size."""
    verts, tris, uvs, normals = [], [], [], []
    for c0, c1, c2, c3, n in faces:
        du = [c1[i] - c0[i] for i in range(3)]
        dv = [c3[i] - c0[i] for i in range(3)]
        nu = max(1, round(math.sqrt(sum(x * x for x in du)) / cell)) if cell else 1
        nv = max(1, round(math.sqrt(sum(x * x for x in dv)) / cell)) if cell else 1
        base = len(verts)
        for j in range(nv + 1):
            for i in range(nu + 1):
                s, t = i / nu, j / nv
                verts.append(tuple(c0[k] + s * du[k] + t * dv[k] for k in range(3)))
                normals.append(n)
                uvs.append((t * tile, (1 - s) * tile))
        # (j - i) x (k - i) must point along the outward normal n.
        cross = (du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0])
        forward = sum(cross[i] * n[i] for i in range(3)) >= 0
        for j in range(nv):
            for i in range(nu):
                a = base + j * (nu + 1) + i
                b, c, d = a + 1, a + nu + 2, a + nu + 1
                tris += [(a, b, c), (a, c, d)] if forward else [(a, c, b), (a, d, c)]
    return verts, tris, uvs, normals


def mesh(parts, material=0, subs_per_part=None, skin=None, color=(0.5, 0.5, 0.5)):
    verts, tris, uvs, normals, subs = [], [], [], [], []
    for k, (v, t, u, n) in enumerate(parts):
        base = len(verts)
        verts += v
        uvs += u
        normals += n
        tris += [(a + base, b + base, c + base) for a, b, c in t]
        subs += [subs_per_part[k] if subs_per_part else 0] * len(t)
    return Mesh(verts, tris, uvs, normals, material=material, subs=subs, skin=skin, color=color)


# Map surfaces are cut into squares of this size, as an exporter of lit and
# collidable level geometry leaves them.
CELL = 100.0


def panels_around(a0, a1, height, door):
    """The panels (a, b, bottom, top) of a wall from a0 to a1 with a doorway
    (d0, d1, top) cut out of it, or the whole wall without one."""
    if not door:
        return [(a0, a1, 0, height)]
    d0, d1, top = door
    return [(a0, d0, 0, height), (d1, a1, 0, height), (d0, d1, top, height)]


def room(x0, x1, height, depth, door_wall_x, door, front_door=None):
    """Floor and four inward walls; the wall at x = door_wall_x has a doorway
    (z0, z1, top) cut as three panels around it, the front wall (z = 0) one
    (x0', x1', top) when front_door is given. Floor faces are submaterial 0,
    walls 1."""
    floor = [((x0, 0, 0), (x0, 0, depth), (x1, 0, depth), (x1, 0, 0), (0, 1, 0))]
    # Corners from the bottom up first: a quad's texture runs along its
    # second edge (u) and up its first (v), so bricks lie flat.
    walls = [((xa, ya, 0), (xa, yb, 0), (xb, yb, 0), (xb, ya, 0), (0, 0, 1))
             for xa, xb, ya, yb in panels_around(x0, x1, height, front_door)]
    walls.append(((x1, 0, depth), (x1, height, depth), (x0, height, depth), (x0, 0, depth), (0, 0, -1)))
    for x in (x0, x1):
        inward = (1, 0, 0) if x == x0 else (-1, 0, 0)
        for za, zb, ya, yb in panels_around(0, depth, height, door if x == door_wall_x else None):
            walls.append(((x, ya, za), (x, yb, za), (x, yb, zb), (x, ya, zb), inward))
    return [quads(floor, 8.0, CELL), quads(walls, 4.0, CELL)]


# The flight hall beyond the second room's front wall: a roofed hall about
# 30,000 units across, reached through a doorway wide and high enough for a
# ship and a short passage through the wall.
HALL_DOOR = (1300, 1700, 250)
HALL_WALL = 20.0
HALL_X = (1500 - 15000, 1500 + 15000)
HALL_Z = (-HALL_WALL - 30000, -HALL_WALL)
HALL_HEIGHT = 6000.0
HALL_CELL = 2500.0
# The area the radar's map picture covers (x, z of two opposite corners, the
# dummies DM_2dMap0 and DM_2dMap1): the hall and the two rooms.
MAP_AREA = ((HALL_X[0], HALL_Z[0]), (HALL_X[1], 1000.0))


def flight_hall():
    """The hall's floor, roof and inward walls (its near wall with the
    doorway), and the passage from the second room's doorway: floor faces
    are submaterial 0, the rest 1. Its surfaces are big: they take the
    light at their corners, not in lightmaps."""
    (x0, x1), (z0, z1), h = HALL_X, HALL_Z, HALL_HEIGHT
    d0, d1, top = HALL_DOOR
    floor = [((x0, 0, z0), (x0, 0, z1), (x1, 0, z1), (x1, 0, z0), (0, 1, 0))]
    passage_floor = [((d0, 0, z1), (d0, 0, 0), (d1, 0, 0), (d1, 0, z1), (0, 1, 0))]
    walls = [((x0, h, z1), (x0, h, z0), (x1, h, z0), (x1, h, z1), (0, -1, 0)),
             ((x0, 0, z0), (x0, h, z0), (x1, h, z0), (x1, 0, z0), (0, 0, 1)),
             ((x0, 0, z1), (x0, h, z1), (x0, h, z0), (x0, 0, z0), (1, 0, 0)),
             ((x1, 0, z0), (x1, h, z0), (x1, h, z1), (x1, 0, z1), (-1, 0, 0))]
    walls += [((xb, ya, z1), (xb, yb, z1), (xa, yb, z1), (xa, ya, z1), (0, 0, -1))
              for xa, xb, ya, yb in panels_around(x0, x1, h, HALL_DOOR)]
    passage = [((d0, top, 0), (d0, top, z1), (d1, top, z1), (d1, top, 0), (0, -1, 0)),
               ((d0, 0, z1), (d0, top, z1), (d0, top, 0), (d0, 0, 0), (1, 0, 0)),
               ((d1, 0, 0), (d1, top, 0), (d1, top, z1), (d1, 0, z1), (-1, 0, 0))]
    return [quads(floor, (x1 - x0) / 125.0, HALL_CELL), quads(passage_floor),
            quads(walls, 100.0, HALL_CELL), quads(passage)]


def quad_xy(w, h):
    """A square facing -Z around the node's origin."""
    return quads([((-w, -h, 0), (-w, h, 0), (w, h, 0), (w, -h, 0), (0, 0, -1))])


# -- textures -----------------------------------------------------------------

def textures(rng):
    y, x = np.mgrid[0:64, 0:64]
    planks = np.stack([140 + 30 * ((x // 16) % 2) + rng.randint(0, 12, (64, 64)), 96 + rng.randint(0, 10, (64, 64)),
                       50 + 0 * x], 2)
    planks[(x % 16) == 0] = (70, 45, 20)
    save_bmp("Models/Misc/crate.bmp", planks)
    cloth = np.stack([40 + 20 * ((x + y) // 4 % 2), 60 + 20 * ((x + y) // 4 % 2), 120 + 0 * x], 2)
    save_bmp("Models/Chars/Sample/cloth.bmp", cloth)
    r = np.hypot(x - 31.5, y - 31.5) / 32.0
    glow = np.clip(1.0 - r, 0, 1) ** 2
    save_bmp("Models/Chars/Sample/glow.bmp", np.stack([255 * glow, 220 * glow, 120 * glow], 2))
    save_bmp("Models/Chars/Sample/flare.bmp", np.stack([255 * glow, 255 * glow ** 2, 255 * glow ** 3], 2))
    # Textures are looked up in the model's own folder: the walker wears the
    # sample character's cloth, the ship its own hull plates.
    save_bmp(WALKER_FOLDER + "cloth.bmp", cloth)
    save_bmp(WALKER_FOLDER + "glow.bmp", np.stack([255 * glow, 220 * glow, 120 * glow], 2))
    save_bmp(SHIP_FOLDER + "hull.bmp", hull_plates())
    tiles = np.where(((x // 8 + y // 8) % 2 == 0)[..., None], (150, 150, 140), (90, 90, 100))
    save_bmp("Levels/Menu/Map/floor.bmp", tiles)
    row = y // 8
    mortar = ((y % 8) == 0) | (((x + 8 * (row % 2)) % 16) == 0)
    bricks = np.where(mortar[..., None], (200, 200, 190), (150, 60, 40))
    save_bmp("Levels/Menu/Map/wall.bmp", bricks)
    sky_textures()
    save_bmp("Levels/Menu/Map/glass.bmp", np.stack([150 + 0 * x, 200 + 10 * ((x + y) % 4 == 0), 230 + 0 * x], 2))
    # The lamp: a white-hot centre fading to a warm rim, bright enough to bloom.
    lamp = np.clip(1.0 - 0.35 * r, 0, 1)
    save_bmp("Levels/Menu/Map/lamp.bmp", np.stack([255 * lamp, 250 * lamp, 225 * lamp ** 2], 2))
    # Heat-haze offsets: green and blue add a few steps to the distortion
    # map's neutral 128 in slow waves.
    wave_u = 0.5 + 0.5 * np.sin(x * 0.3 + 2.0 * np.sin(y * 0.15))
    wave_v = 0.5 + 0.5 * np.sin(y * 0.25 + 2.0 * np.sin(x * 0.2))
    save_bmp("Models/Misc/haze.bmp", np.stack([0 * x, 10 * wave_u, 10 * wave_v], 2))
    # The door's steel: blue-grey plates with dark seams, kept beside the door
    # model because textures are looked up in the model's own folder.
    plates = np.stack([70 + 0 * x, 90 + rng.randint(0, 8, (64, 64)), 110 + 0 * x], 2)
    plates[((x % 32) == 0) | ((y % 32) == 0)] = (35, 45, 55)
    save_bmp("Models/Misc/Door/door.bmp", plates)


SKY_HALF = 1500.0
SUN_ELEVATION = 0.3  # radians above the horizon, on the +X side
SUN_RADIUS = 120.0   # world units on the sky's side


def hull_plates():
    """The sample ship's blue-grey hull plates with dark seams."""
    y, x = np.mgrid[0:64, 0:64]
    hull = np.stack([110 + 0 * x, 120 + 0 * x, 140 + 0 * x], 2)
    hull[((x % 16) == 0) | ((y % 16) == 0)] = (60, 65, 80)
    return hull


def sky_textures():
    """Sides: deep blue above fading to a pale horizon at the middle row and
    a hazy grey-blue below; the +X side also holds the sun."""
    size = 256
    y, x = np.mgrid[0:size, 0:size].astype(float)
    above = np.clip(1.0 - y / (size / 2), 0, 1)[..., None]  # 1 at the top, 0 at the horizon
    below = np.clip(y / (size / 2) - 1.0, 0, 1)[..., None]
    zenith, horizon, haze = np.array([40, 90, 190]), np.array([190, 215, 240]), np.array([120, 135, 160])
    side = horizon + above * (zenith - horizon) + below * (haze - horizon)
    save_bmp("Levels/Menu/Map/sky_side.bmp", side)
    # The sun's centre on the +X side: u along +Z from -Z, v down from the top.
    scale = size / (2 * SKY_HALF)
    cu = size / 2
    cv = (SKY_HALF - SKY_HALF * math.tan(SUN_ELEVATION)) * scale
    r = np.hypot(x - cu, y - cv) / (SUN_RADIUS * scale)
    disc = np.clip(1.5 - r, 0, 1)[..., None]
    glow = np.clip(1.0 - r / 3, 0, 1)[..., None] ** 2 * 0.5
    sun = side + (np.array([255, 250, 200]) - side) * np.clip(disc + glow, 0, 1)
    save_bmp("Levels/Menu/Map/sky_sun.bmp", sun)
    save_bmp("Levels/Menu/Map/sky_top.bmp", np.broadcast_to(zenith, (size, size, 3)))


# -- scenes -------------------------------------------------------------------

def crate():
    s = Scene(name="crate.max")
    s.materials.append(Material("Crate", diffuse=(0.8, 0.6, 0.4), maps=[BitmapMap("diffuse", "crate.bmp")]))
    v, t, u, n = box((-50, 0, -50), (50, 100, 50))
    s.nodes.append(Node("Crate", geometry=Mesh(v, t, u, n, material=0, color=(0.8, 0.6, 0.4))))
    return s


def ship():
    s = Scene(name="ship.max")
    s.materials.append(Material("Hull", diffuse=(0.5, 0.55, 0.65), maps=[BitmapMap("diffuse", "hull.bmp")]))
    hull = box((-40, -15, -90), (40, 15, 70))
    wings = box((-100, -4, 0), (100, 4, 50))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Hull", parent="DC_Root", geometry=mesh([hull, wings], material=0, color=(0.5, 0.55, 0.65))))
    for name, position in (("DC_VRadius", (0, 0, 100)), ("DC_WRadius", (0, 0, 90)), ("DC_Camera", (0, 60, 0)),
                           ("DC_Player_01", (0, 20, 10)), ("DC_Laser_01", (-60, 0, -60)),
                           ("DC_Laser_02", (60, 0, -60)), ("DC_Shells_01", (-90, -10, -40)),
                           ("DC_Shells_02", (90, -10, -40)), ("DC_Shells_03", (-40, -20, -80)),
                           ("DC_Shells_04", (40, -20, -80)), ("DC_Missiles_01", (-90, -8, 10)),
                           ("DC_Missiles_02", (90, -8, 10)), ("DC_Missiles_03", (-70, -12, 40)),
                           ("DC_Missiles_04", (70, -12, 40))):
        s.nodes.append(Node(name, parent="DC_Root", transform=Transform(position)))
    # The engines, built-in exhaust, glow and flash systems and speed trails
    # (make_ship_look_data.py writes their particle types beside the model).
    s.nodes += ship_look_nodes()
    return s


def ship_look_nodes():
    """Engine slot A on both wings, slot C once on top, the hull's own
    exhaust at its tail, the glow and muzzle-flash systems at the root and
    four speed-trail dummies at the wing tips."""
    back = dict(axis=(1, 0, 0), angle=math.pi / 2)  # particle y along the ship's tail (+z)
    nodes = [Node(name, parent="DC_Root", transform=Transform(position))
             for name, position in (("DC_EngineA_01", (-100, 0, 40)), ("DC_EngineA_02", (100, 0, 40)),
                                    ("DC_EngineC_01", (0, 20, 60)), ("DF_SpeedTrail_01", (-100, 4, 10)),
                                    ("DF_SpeedTrail_02", (100, 4, 10)), ("DF_SpeedTrail_03", (-100, -4, 10)),
                                    ("DF_SpeedTrail_04", (100, -4, 10)))]
    nodes.append(Node("DF_MotorTrust_01", parent="DC_Root", transform=Transform((0, 0, 72), **back),
                      user_props=["[Particles]", "Type = FXShipExhaust"]))
    nodes.append(Node("Dummy01", parent="DC_Root", user_props=["[Particles]", "Type = FXShipGlow"]))
    nodes.append(Node("Dummy02", parent="DC_Root", user_props=["[Particles]", "Type = FXShipFlash"]))
    return nodes


BONES = {  # name: (parent, position)
    "Bip_Pelvis": ("DC_Root", (0, 95, 0)),
    "Bip_Spine": ("Bip_Pelvis", (0, 120, 0)),
    "Bip_Head": ("Bip_Spine", (0, 160, 0)),
    "Bip_LThigh": ("Bip_Pelvis", (-12, 90, 0)),
    "Bip_RThigh": ("Bip_Pelvis", (12, 90, 0)),
}


def skeleton(lift=0):
    nodes = [Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"])]
    for name, (parent, pos) in BONES.items():
        nodes.append(Node(name, parent=parent, transform=Transform((pos[0], pos[1] + lift, pos[2])),
                          renderable=False))
    return nodes


def leg_weights(bone, v, lift=0):
    """Vertices at the hip share the leg with the pelvis (and a trace of the
    spine, which the reader drops and shares out)."""
    if v[1] >= 80 + lift:
        return [(bone, 0.6), ("Bip_Pelvis", 0.395), ("Bip_Spine", 0.005)]
    return [(bone, 1.0)]


def body(detail, lift=0):
    y = lift
    parts = [box((-20, y + 95, -10), (20, y + 155, 10))]
    weights = [lambda v: [("Bip_Spine", 1.0)] if v[1] > y + 125 else [("Bip_Pelvis", 0.5), ("Bip_Spine", 0.5)]]
    for side, bone in ((-1, "Bip_LThigh"), (1, "Bip_RThigh")):
        if detail:
            parts.append(box((side * 12 - 7, y + 50, -7), (side * 12 + 7, y + 95, 7)))
            weights.append(lambda v, b=bone: leg_weights(b, v, lift))
            parts.append(box((side * 12 - 6, y, -6), (side * 12 + 6, y + 50, 6)))
            weights.append(lambda v, b=bone: [(b, 1.0)])
        else:
            parts.append(box((side * 12 - 7, y, -7), (side * 12 + 7, y + 95, 7)))
            weights.append(lambda v, b=bone: leg_weights(b, v, lift))
    skin = []
    for (verts, *_), weigh in zip(parts, weights):
        skin += [weigh(v) for v in verts]
    return mesh(parts, material=0, skin=skin)


def character_materials(s):
    s.materials.append(Material("Cloth", diffuse=(0.3, 0.4, 0.8), maps=[BitmapMap("diffuse", "cloth.bmp")]))
    s.materials.append(Material("Skin", diffuse=(0.9, 0.7, 0.6)))
    s.materials.append(Material("Glow", diffuse=(1, 0.9, 0.5), transparency=0.2, transparency_type="Additive",
                                maps=[BitmapMap("diffuse", "glow.bmp")]))
    s.materials.append(Material("Flare", diffuse=(1, 1, 1), transparency=0.1, transparency_type="Additive",
                                maps=[BitmapMap("diffuse", "flare.bmp")]))


def character():
    s = Scene(name="samplechar.max")
    character_materials(s)
    s.nodes += skeleton()
    s.nodes.append(Node("Body", parent="DC_Root", geometry=body(True)))
    head = mesh([box((-15, -15, -15), (15, 15, 15))], material=1)
    s.nodes.append(Node("HeadMesh", parent="Bip_Head", transform=Transform((0, 160, 0)), geometry=head))
    s.nodes.append(Node("DM_Hand", parent="Bip_Spine", transform=Transform((30, 130, 0))))
    s.nodes.append(Node("Helper01", parent="DC_Root", transform=Transform((0, 0, 50))))
    s.nodes.append(Node("Cam01", transform=Transform((0, 170, -300)), camera=Camera(target="Cam01.Target")))
    s.nodes.append(Node("Cam01.Target", transform=Transform((0, 100, 0)), kind="Objetivo"))
    s.nodes.append(Node("Spot01(mult=150)", transform=Transform((100, 250, -100)),
                        light=Light("tspot", color=(1, 0.95, 0.8), target="Spot01.Target", atten=(50, 600))))
    s.nodes.append(Node("Spot01.Target", transform=Transform((0, 0, 0)), kind="Objetivo"))
    s.nodes.append(Node("sprite01", parent="Bip_Head", transform=Transform((0, 185, 0)),
                        geometry=mesh([quad_xy(10, 10)], material=2)))
    s.nodes.append(Node("flare01(tam=64)", parent="Bip_Spine", transform=Transform((0, 140, 12)),
                        geometry=mesh([quad_xy(5, 5)], material=3)))
    return s


def character_lod():
    s = Scene(name="samplechar_lod1.max")
    character_materials(s)
    s.materials = s.materials[:2]
    s.nodes += skeleton()
    s.nodes.append(Node("Body", parent="DC_Root", geometry=body(False)))
    head = mesh([box((-15, -15, -15), (15, 15, 15))], material=1)
    s.nodes.append(Node("HeadMesh", parent="Bip_Head", transform=Transform((0, 160, 0)), geometry=head))
    return s


CHARACTER_INI = """; The sample character's model settings. Its lower-detail model takes over
; beyond the characters' LOD distance.
[Model]
CastShadows = SI
RcvShadows = SI
; The full model (with its sprite and flare) is shown within the characters'
; distance; its lower-detail model beyond it.
LOD_Group = Characters

[AnimNodes]
DM_Hand = 0
"""


def sample_map():
    s = Scene(name="map.max")
    s.ambient = (0.25, 0.25, 0.3)
    s.materials.append(Material("Room", cls="Multi/Sub-Object", submaterials=[
        Material("Floor", diffuse=(0.6, 0.6, 0.6), maps=[BitmapMap("diffuse", "floor.bmp")]),
        Material("Wall", diffuse=(0.7, 0.4, 0.3), two_sided=True, maps=[BitmapMap("diffuse", "wall.bmp")]),
    ]))
    s.materials.append(Material("Glass", diffuse=(0.6, 0.8, 0.9), transparency=0.5,
                                maps=[BitmapMap("diffuse", "glass.bmp")]))
    s.materials.append(Material("Lamp", diffuse=(1, 1, 1), self_illum=1.0, maps=[BitmapMap("diffuse", "lamp.bmp")]))
    s.materials.append(Material("Lamp(+area_light:Lamp01)", diffuse=(1, 0.95, 0.8)))
    s.materials.append(Material("Hall", cls="Multi/Sub-Object", submaterials=[
        Material("HallFloor", diffuse=(0.6, 0.6, 0.6), maps=[BitmapMap("diffuse", "floor.bmp")]),
        Material("HallWall", diffuse=(0.7, 0.4, 0.3), maps=[BitmapMap("diffuse", "wall.bmp")]),
    ]))
    door = (425, 575, 200)
    # A node's sector is the sector mesh that follows it in the node list:
    # the hall's light (which lights only the hall's corners) comes before
    # the hall, the pillar before room A, the lamp panel before room B; the
    # hall leads so that what follows room B stays in no sector.
    s.nodes.append(Node("HallLight(+no_lightmap)", transform=Transform((1500, 4000, -15000)),
                        light=Light("omni", color=(0.9, 0.9, 1.0), shadow="Off", atten=(1000, 30000))))
    s.nodes.append(Node("FlightHall(+no_lightmap)", geometry=mesh(flight_hall(), material=4,
                                                                  subs_per_part=[0, 0, 1, 1])))
    s.nodes.append(Node("Pillar", geometry=mesh([box((620, 0, 720), (700, 300, 800), 2.0)], material=0,
                                                subs_per_part=[1])))
    s.nodes.append(Node("SectorA", geometry=mesh(room(0, 1000, 300, 1000, 1000, door), material=0,
                                                  subs_per_part=[0, 1])))
    # The lamp of room B: a panel under the top of the walls that lights the
    # room's lightmaps and is itself neither drawn nor hit.
    lamp = quads([((1200, 290, 200), (1400, 290, 200), (1400, 290, 400), (1200, 290, 400), (0, -1, 0))])
    s.nodes.append(Node("LampPanel(+area_light)(+no_collide)", renderable=False,
                        geometry=mesh([lamp], material=3)))
    s.nodes.append(Node("SectorB", geometry=mesh(room(1000, 2000, 300, 1000, 1000, door, HALL_DOOR), material=0,
                                                  subs_per_part=[0, 1])))
    glass = quads([((1500, 0, 700), (1500, 250, 700), (1500, 250, 900), (1500, 0, 900), (-1, 0, 0))], 1.0)
    s.nodes.append(Node("GlassPane", parent="SectorB", geometry=mesh([glass], material=1)))
    # A lamp on the far wall of the second room, seen through the doorway.
    s.nodes.append(Node("Lamp", parent="SectorB", geometry=mesh([box((1985, 170, 470), (2000, 230, 530))], material=2)))
    # The doorway in the plane x = 1000: the portal's local X (its width)
    # turns to the vertical, its local Z (its height) stays along Z.
    s.nodes.append(Node("Portal01", transform=Transform((1000, 100, 500), axis=(0, 0, 1), angle=math.pi / 2),
                        portal=Portal(200, 150, "SectorA", "SectorB")))
    # The hall's doorway in the second room's front wall (z = 0): the
    # portal's local Z turns to the vertical.
    d0, d1, top = HALL_DOOR
    s.nodes.append(Node("Portal02", transform=Transform(((d0 + d1) / 2, top / 2, 0), axis=(1, 0, 0), angle=math.pi / 2),
                        portal=Portal(d1 - d0, top, "SectorB", "FlightHall(+no_lightmap)")))
    s.nodes.append(Node("Omni01", transform=Transform((500, 250, 500)),
                        light=Light("omni", color=(1, 0.9, 0.8), active=True, shadow="On", atten=(100, 1200))))
    # The lamp over the crate markers lights the models in real time and
    # casts their stencil shadows.
    s.nodes.append(Node("Lamp01(+rt_shadows)", transform=Transform((560, 280, 480)),
                        light=Light("omni", color=(0.45, 0.45, 0.45), shadow="On", atten=(200, 1000))))
    s.nodes.append(Node("DM_Start", transform=Transform((200, 0, 500))))
    s.nodes.append(Node("DM_Exit", transform=Transform((1800, 0, 500))))
    for k, (x, z) in enumerate(MAP_AREA):
        s.nodes.append(Node("DM_2dMap%d" % k, transform=Transform((x, 0, z))))
    s.nodes += track_dummies()
    return s


def sky():
    """A box around the camera, seen from inside: four sides (the +X side with
    the sun), a top and a bottom, lit by themselves."""
    h = SKY_HALF
    s = Scene(name="sky.max")
    s.ambient = (1, 1, 1)
    for name, bitmap in (("SkySide", "sky_side.bmp"), ("SkySun", "sky_sun.bmp"), ("SkyTop", "sky_top.bmp")):
        s.materials.append(Material(name, diffuse=(1, 1, 1), self_illum=1.0, maps=[BitmapMap("diffuse", bitmap)]))
    # Each face: corners from the bottom up first (the texture's v runs down
    # the first edge), normals inward.
    sides = {
        "+X": ((h, -h, -h), (h, h, -h), (h, h, h), (h, -h, h), (-1, 0, 0)),
        "+Z": ((h, -h, h), (h, h, h), (-h, h, h), (-h, -h, h), (0, 0, -1)),
        "-X": ((-h, -h, h), (-h, h, h), (-h, h, -h), (-h, -h, -h), (1, 0, 0)),
        "-Z": ((-h, -h, -h), (-h, h, -h), (h, h, -h), (h, -h, -h), (0, 0, 1)),
    }
    top = ((-h, h, -h), (-h, h, h), (h, h, h), (h, h, -h), (0, -1, 0))
    bottom = ((-h, -h, h), (-h, -h, -h), (h, -h, -h), (h, -h, h), (0, 1, 0))
    for name, face in sides.items():
        s.nodes.append(Node("Sky" + name, geometry=mesh([quads([face])], material=1 if name == "+X" else 0)))
    s.nodes.append(Node("SkyTop", geometry=mesh([quads([top])], material=2)))
    s.nodes.append(Node("SkyBottom", geometry=mesh([quads([bottom])], material=0)))
    return s


WALK_FRAMES = 16


def walk_cycle():
    """World positions and rotations of the character's bones per frame."""
    frames = range(WALK_FRAMES)
    phase = [2 * math.pi * f / (WALK_FRAMES - 1) for f in frames]
    shift = [(0, 2 * math.sin(2 * p), 6 * f) for f, p in zip(frames, phase)]
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 6 * f) for f in frames])]
    for name, (parent, pos) in BONES.items():
        swing = {"Bip_LThigh": 0.5, "Bip_RThigh": -0.5}.get(name, 0.0)
        nodes.append(AnimNode(name, parent=parent,
                              positions=[(pos[0] + d[0], pos[1] + d[1], pos[2] + d[2]) for d in shift],
                              rotations=[((1, 0, 0), swing * math.sin(p)) for p in phase]))
    return anim_bytes(nodes, 0, WALK_FRAMES, 25, "samplechar_walk.max")


IDLE_FRAMES = 26


def idle_cycle():
    """The bones breathing in place: the pelvis and everything above it rise
    and fall a little, the spine sways."""
    frames = range(IDLE_FRAMES)
    phase = [2 * math.pi * f / (IDLE_FRAMES - 1) for f in frames]
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames])]
    for name, (parent, pos) in BONES.items():
        rise = 0.0 if "Thigh" in name else 1.5
        sway = {"Bip_Spine": 0.05}.get(name, 0.0)
        nodes.append(AnimNode(name, parent=parent,
                              positions=[(pos[0], pos[1] + rise * math.sin(p), pos[2]) for p in phase],
                              rotations=[((0, 0, 1), sway * math.sin(p)) for p in phase]))
    return anim_bytes(nodes, 0, IDLE_FRAMES, 25, "samplechar_idle.max")


# The walking sample character: the sample body with its origin (DC_Root) at
# the hip, DC_Floor under its feet and DC_Camera at its eyes, and the actions
# its class plays: relax, walk, run, turn and fall cycles whose root moves
# forward (-Z) as fast as the character walks.
WALKER_HIP = 95
WALKER_FOLDER = "Models/Chars/Walker/"
SHIP_FOLDER = "Models/Vehicles/Ships/S/"


def walker():
    s = Scene(name="walker.max")
    character_materials(s)
    s.materials = s.materials[:2]
    s.nodes += skeleton(-WALKER_HIP)
    s.nodes.append(Node("Body", parent="DC_Root", geometry=body(True, -WALKER_HIP)))
    head = mesh([box((-15, -15, -15), (15, 15, 15))], material=1)
    s.nodes.append(Node("HeadMesh", parent="Bip_Head", transform=Transform((0, 160 - WALKER_HIP, 0)), geometry=head))
    s.nodes.append(Node("DC_Floor", parent="DC_Root", transform=Transform((0, -WALKER_HIP, 0))))
    s.nodes.append(Node("DC_Camera", parent="DC_Root", transform=Transform((0, 170 - WALKER_HIP, 0))))
    return s


def walker_cycle(name, frames, stride, swing, bob, turn=0.0, lean=0.0):
    """The bones of one cycle: the root goes `stride` forward a frame, the
    thighs swing, the pelvis bobs, the whole body turns by `turn` radians over
    the cycle and the spine leans by `lean`."""
    phase = [2 * math.pi * f / (frames - 1) for f in range(frames)]
    nodes = [AnimNode("DC_Root", positions=[(0, 0, -stride * f) for f in range(frames)],
                      rotations=[((0, 1, 0), turn * f / (frames - 1)) for f in range(frames)])]
    for bone, (parent, pos) in BONES.items():
        amount = {"Bip_LThigh": swing, "Bip_RThigh": -swing}.get(bone, lean if bone == "Bip_Spine" else 0.0)
        nodes.append(AnimNode(bone, parent=parent,
                              positions=[(pos[0], pos[1] - WALKER_HIP + bob * math.sin(2 * p), -stride * f)
                                         for f, p in enumerate(phase)],
                              rotations=[((1, 0, 0), amount * (math.sin(p) if bone != "Bip_Spine" else 1.0))
                                         for p in phase]))
    return anim_bytes(nodes, 0, frames, 25, "walker_%s.max" % name.lower())


WALKER_CYCLES = {  # file: frames, stride a frame, thigh swing, bob, turn, lean
    "Relax": (26, 0, 0.0, 1.0, 0.0, 0.0),
    "Look": (26, 0, 0.1, 0.5, 0.0, 0.15),
    "Walk": (16, 6, 0.5, 2.0, 0.0, 0.0),
    "Run": (12, 14, 0.9, 4.0, 0.0, 0.2),
    "Turn": (13, 0, 0.3, 1.0, 1.5707964, 0.0),
    "Fall": (8, 0, 0.6, 0.0, 0.0, -0.3),
}


def walker_stand(seconds):
    """The walker standing still for `seconds`, at one frame a second: the
    long actions of cut-scenes, which act on their animation's time."""
    frames = seconds + 1
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0)] * frames, rotations=[((0, 1, 0), 0.0)] * frames)]
    return anim_bytes(nodes, 0, frames, 1, "walker_stand.max")


def write_walker():
    write_model(WALKER_FOLDER + "Walker.M3D", walker())
    for name, (frames, stride, swing, bob, turn, lean) in WALKER_CYCLES.items():
        save(WALKER_FOLDER + "Walker_%s.M3D" % name, walker_cycle(name, frames, stride, swing, bob, turn, lean))
    save(WALKER_FOLDER + "Walker_Stand.M3D", walker_stand(10))


def blob():
    s = Scene(name="blob.max")
    s.materials.append(Material("Blob", diffuse=(0.4, 0.8, 0.4)))
    s.nodes.append(Node("Blob", geometry=mesh([box((-20, 0, -20), (20, 40, 20))], material=0)))
    return s


def blob_morph():
    """Four targets: rest, stretched up, widened, squashed."""
    verts = box((-20, 0, -20), (20, 40, 20))[0]
    shapes = [lambda v: v, lambda v: (v[0], v[1] * 1.5, v[2]), lambda v: (v[0] * 1.4, v[1], v[2] * 1.4),
              lambda v: (v[0] * 1.2, v[1] * 0.6, v[2] * 1.2)]
    eva = [[shape(v) for shape in shapes] for v in verts]
    return anim_bytes([AnimNode("Blob", eva=eva)], 0, len(shapes), 25, "blob_morph.max")


BLOB_INI = """; The blob's morphing sequence: target, hold, fade (1/100 s), next records, chance.
[Morphing:Blob_morph]
00_Data = 0 2 40 1 2 100
00_Tag = Rest
01_Data = 1 1 30 2 3 80
02_Data = 2 1 30 3 3 100
03_Data = 3 0 50 0 1 100
03_Tag = Squash
"""


def node_effects():
    s = Scene(name="nodefx.max")
    s.materials.append(Material("Cart", diffuse=(0.7, 0.3, 0.2)))
    s.materials.append(Material("Part", diffuse=(0.2, 0.2, 0.2)))
    s.nodes.append(Node("Cart", geometry=mesh([box((-30, 10, -50), (30, 40, 50))], material=0)))
    for name, x, z in (("WheelFL", -35, 35), ("WheelFR", 35, 35), ("WheelBL", -35, -35), ("WheelBR", 35, -35)):
        s.nodes.append(Node(name, parent="Cart", transform=Transform((x, 10, z)),
                            geometry=mesh([box((x - 4, 0, z - 10), (x + 4, 20, z + 10))], material=1),
                            user_props=["[NodeEffect]", "Type = Wheel", "Radius = 10", "Rotation = 1 0 0"]))
    parts = (("Fan", (0, 45, 0), ["Type = Roll", "Roll = 0 6 0"]),
             ("Antenna", (20, 80, -40), ["Type = Spring"]),
             ("Flag", (-20, 70, -45), ["Type = Cloth"]),
             ("Tail", (0, 25, -60), ["Type = Hair"]))
    for name, pos, props in parts:
        x, y, z = pos
        s.nodes.append(Node(name, parent="Cart", transform=Transform(pos),
                            geometry=mesh([box((x - 3, y - 3, z - 3), (x + 3, y + 3, z + 3))], material=1),
                            user_props=["[NodeEffect]"] + props))
    return s


def heat_haze():
    """A pane drawn only into the distortion map: the heat haze of the level."""
    s = Scene(name="heathaze.max")
    s.materials.append(Material("Haze(+dudv_pass)", maps=[BitmapMap("diffuse", "haze.bmp")]))
    pane = quads([((-75, 0, 0), (-75, 200, 0), (75, 200, 0), (75, 0, 0), (0, 0, -1))], 1.0)
    back = quads([((75, 0, 0), (75, 200, 0), (-75, 200, 0), (-75, 0, 0), (0, 0, 1))], 1.0)
    s.nodes.append(Node("HazePane(+dudv_pass)", geometry=mesh([pane, back], material=0)))
    return s


FAN_FRAMES = 25


def fan():
    """A map element: a post with four blades turning about it."""
    s = Scene(name="fan.max")
    s.materials.append(Material("Post", diffuse=(0.45, 0.45, 0.5)))
    s.materials.append(Material("Blade", diffuse=(0.8, 0.75, 0.3)))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Post", parent="DC_Root", geometry=mesh([box((-8, 0, -8), (8, 160, 8))], material=0)))
    blades = [box((-90, 150, -6), (90, 156, 6)), box((-6, 150, -90), (6, 156, 90))]
    s.nodes.append(Node("Blades", parent="DC_Root", transform=Transform((0, 153, 0)),
                        geometry=mesh(blades, material=1)))
    return s


def fan_loop():
    """The blades' turn: a quarter turn per loop, which the cross repeats."""
    frames = range(FAN_FRAMES)
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames]),
             AnimNode("Blades", parent="DC_Root", positions=[(0, 153, 0) for _ in frames],
                      rotations=[((0, 1, 0), 0.5 * math.pi * f / (FAN_FRAMES - 1)) for f in frames])]
    return anim_bytes(nodes, 0, FAN_FRAMES, 25, "fan_loop.max")


def arrow(name, colour, glow):
    """A floating arrow: a shaft over a head pointing down; mission and target
    arrows carry the glow node their flash sits on."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    parts = [box((-8, 40, -8), (8, 90, 8)), box((-24, 20, -24), (24, 40, 24)), box((-10, 0, -10), (10, 20, 10))]
    s.nodes.append(Node("Arrow", parent="DC_Root", geometry=mesh(parts, material=0, color=colour)))
    if glow:
        s.nodes.append(Node(glow, parent="DC_Root", transform=Transform((0, 60, 0)),
                            user_props=["[Particles]", "Type = ArrowGlow"]))
    return s


def arrow_spin(name):
    """The arrow turning once about its shaft."""
    frames = range(FAN_FRAMES)
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames]),
             AnimNode("Arrow", parent="DC_Root", positions=[(0, 0, 0) for _ in frames],
                      rotations=[((0, 1, 0), 2 * math.pi * f / (FAN_FRAMES - 1)) for f in frames])]
    return anim_bytes(nodes, 0, FAN_FRAMES, 25, name.lower() + "_spin.max")


DOOR_FRAMES = 13


def door():
    """A sliding door for the doorway between the rooms: a panel that rises
    into the wall above it."""
    s = Scene(name="door.max")
    s.materials.append(Material("Door", diffuse=(0.35, 0.5, 0.6), maps=[BitmapMap("diffuse", "door.bmp")]))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Panel", parent="DC_Root",
                        geometry=mesh([box((-10, 0, -80), (10, 200, 80))], material=0, color=(0.35, 0.5, 0.6))))
    return s


def door_move(name, lift_from, lift_to, frames):
    """The panel's rise or fall from one height to another (equal: a rest)."""
    steps = range(frames)
    heights = [lift_from + (lift_to - lift_from) * f / (frames - 1) for f in steps]
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in steps]),
             AnimNode("Panel", parent="DC_Root", positions=[(0, h, 0) for h in heights])]
    return anim_bytes(nodes, 0, frames, 25, "door_%s.max" % name.lower())


def empty_scene():
    s = Scene(name="vacia.max")
    s.nodes.append(Node("vacia"))
    return s


def main():
    textures(np.random.RandomState(14))
    write_model("Models/Misc/Crate.M3D", crate())
    write_model("Models/Misc/Crate_txt.M3D", crate(), binary=False, labels=True)
    write_model("Models/Misc/Crate_lbl.M3D", crate(), binary=True, labels=True)
    write_model("Models/Chars/Sample/SampleChar.M3D", character())
    write_model("Models/Chars/Sample/SampleChar_txt.M3D", character(), binary=False, labels=False)
    write_model("Models/Chars/Sample/SampleChar.lod1.M3D", character_lod())
    for name in ("SampleChar.ini", "SampleChar_txt.ini"):
        save("Models/Chars/Sample/" + name, CHARACTER_INI.encode())
    write_model("Levels/Menu/Map/Map3D.m3d", sample_map())
    write_model("Levels/Menu/Map/Map3D_txt.m3d", sample_map(), binary=False, labels=True)
    write_model("Levels/Menu/Map/Sky.m3d", sky())
    save("Models/Chars/Sample/SampleChar_walk.M3D", walk_cycle())
    save("Models/Chars/Sample/SampleChar_idle.M3D", idle_cycle())
    write_walker()
    write_model("Models/Misc/Blob.M3D", blob())
    save("Models/Misc/Blob_morph.M3D", blob_morph())
    save("Models/Misc/Blob.ini", BLOB_INI.encode())
    write_model("Models/Misc/NodeFX.M3D", node_effects())
    write_model("Models/Misc/HeatHaze.M3D", heat_haze())
    write_model(SHIP_FOLDER + "S.m3d", ship())
    write_model("bmp/vacia.m3d", empty_scene())
    write_model("Models/Elements/Fan/Fan.m3d", fan())
    save("Models/Elements/Fan/Anm/Loop.m3d", fan_loop())
    write_model("Models/Misc/Door/Door.M3D", door())
    for name, lift_from, lift_to, frames in (("Open", 0, 190, DOOR_FRAMES), ("Opened", 190, 190, 2),
                                             ("Close", 190, 0, DOOR_FRAMES), ("Closed", 0, 0, 2)):
        save("Models/Misc/Door/Door_%s.M3D" % name, door_move(name, lift_from, lift_to, frames))
    for name, colour, glow in (("Action", (0.3, 0.9, 0.3), None), ("MMission", (1.0, 0.8, 0.2), "DOB_MMission_Glow"),
                               ("SMission", (0.3, 0.6, 1.0), "DOB_SMission_Glow")):
        write_model("Models/Misc/%s/%s.M3D" % (name, name), arrow(name, colour, glow))
        save("Models/Misc/%s/%s.anim.M3D" % (name, name), arrow_spin(name))


if __name__ == "__main__":
    main()
