"""Writes M3D model files, the modelling tool's exchange format that the
engine reads: a header "[M3D,<TXT|BIN>,ETIQ:<si|no>]", then one grammar of
fields in either form. The text form has one field a line ("Label: value",
or only the value when the file carries no labels; bools always keep their
label); the binary form is a stream of compact integers, little-endian
floats and strings with a compact length.

Scenes are described in the engine's Y-up space; the writer exchanges Y and
Z (the file is Z-up) and turns the face winding, as the reader undoes both.

    scene = Scene(version=14)
    scene.materials.append(Material("Crate", maps=[BitmapMap("diffuse", "crate.bmp")]))
    box = Node("Crate", geometry=Mesh(...))
    scene.nodes.append(box)
    write_m3d("Models/Misc/Crate.M3D", scene, binary=True, labels=False)
"""
import math
import struct


def f32(v):
    return struct.unpack('<f', struct.pack('<f', float(v)))[0]


def zup(v):
    """Engine (x, y, z) <-> file (x, z, y)."""
    return (v[0], v[2], v[1])


def compact_int(v):
    """0..63 in one byte; otherwise 6 low bits, a sign bit and a continuation
    bit, then 7 bits a byte. Negative values store their one's complement."""
    negative = v < 0
    m = -v - 1 if negative else v
    if not negative and m < 64:
        return bytes([m])
    first = (m & 63) | (64 if negative else 0)
    m >>= 6
    out = bytearray()
    out.append(first | (128 if m else 0))
    while m:
        b = m & 127
        m >>= 7
        out.append(b | (128 if m else 0))
    return bytes(out)


class TokenWriter:
    def __init__(self, binary, labels):
        self.binary = binary
        self.labels = labels
        self.out = bytearray()
        self.line = None  # text: the line being built

    # -- text helpers
    def _flush(self):
        if self.line is not None:
            self.out += (self.line + '\n').encode('cp1252')
            self.line = None

    def _begin(self, label):
        """A field: a new line with its label (or none), or nothing in binary."""
        if self.binary:
            if label and self.labels:
                self._bstring(label)
            return
        if label is None:
            return
        self._flush()
        self.line = label if self.labels else ''

    def _text(self, value):
        self.line = value if not self.line else self.line + ' ' + value

    def _bstring(self, s):
        data = s.encode('cp1252')
        self.out += compact_int(len(data)) + data

    @staticmethod
    def _ftext(v):
        return '%.9g' % f32(v)

    # -- tokens
    def header(self):
        form = 'BIN' if self.binary else 'TXT'
        self.out += ('[M3D,%s,ETIQ:%s]' % (form, 'si' if self.labels else 'no')).encode()
        if not self.binary:
            self.out += b'\n'

    def int(self, label, v):
        self._begin(label)
        if self.binary:
            self.out += compact_int(v)
        else:
            self._text('%d' % v)

    def float(self, label, v):
        self._begin(label)
        if self.binary:
            self.out += struct.pack('<f', v)
        else:
            self._text(self._ftext(v))

    def floats(self, label, values):
        self._begin(label)
        for v in values:
            if self.binary:
                self.out += struct.pack('<f', v)
            else:
                self._text(self._ftext(v))

    def bool(self, label, v):
        if self.binary:
            self._begin(label)
            self.out += compact_int(1 if v else 0)
        else:
            self._flush()
            self.line = '%s %s' % (label, 'si' if v else 'no')

    def string(self, label, s, quoted=False):
        self._begin(label)
        if self.binary:
            self._bstring(s)
        else:
            self._text('"%s"' % s if quoted else s)

    def vector(self, label, v, exchange=True):
        self.floats(label, zup(v) if exchange else v)

    def rotation(self, label, axis, angle):
        self.floats(label, list(zup(axis)) + [angle])

    def index(self, i):
        if self.binary:
            self.out += compact_int(i)
        else:
            self._flush()
            self.line = '%d:' % i

    def transform(self, name, t):
        if self.labels:
            self.string('MT:', name)
        self.vector('MT_Pos:', t.pos)
        self.float('MT_Signo:', 1.0)
        self.rotation('MT_Rot:', t.axis, t.angle)
        self.rotation('MT_RotEsc:', (0, 0, 1), 0.0)
        self.vector('MT_Esc:', t.scale)

    def end(self):
        if self.binary:
            self._bstring('Fin')
        else:
            self._flush()
            self.line = 'Fin'
        self._flush()

    def bytes(self):
        self._flush()
        return bytes(self.out)


class Transform:
    def __init__(self, pos=(0, 0, 0), axis=(0, 1, 0), angle=0.0, scale=(1, 1, 1)):
        self.pos, self.axis, self.angle, self.scale = pos, axis, angle, scale


class BitmapMap:
    def __init__(self, slot, bitmap, name=None, tile=(True, True), mirror=(False, False), filter=True, amount=1.0):
        self.slot, self.bitmap, self.name = slot, bitmap, name or bitmap
        self.tile, self.mirror, self.filter, self.amount = tile, mirror, filter, amount


class Material:
    def __init__(self, name, cls='Standard', diffuse=(1, 1, 1), ambient=None, specular=(0, 0, 0), shine=0.1,
                 shine_strength=0.0, transparency=0.0, self_illum=0.0, two_sided=False, transparency_type='Filter',
                 maps=(), submaterials=(), valid=True):
        self.name, self.cls, self.diffuse = name, cls, diffuse
        self.ambient = ambient if ambient is not None else tuple(0.6 * c for c in diffuse)
        self.specular, self.shine, self.shine_strength = specular, shine, shine_strength
        self.transparency, self.self_illum, self.two_sided = transparency, self_illum, two_sided
        self.transparency_type, self.maps, self.submaterials, self.valid = transparency_type, list(maps), list(
            submaterials), valid


class Mesh:
    """Vertices in the node's own space, triangles (i, j, k) whose corners turn
    so that (j - i) x (k - i) points out of the face, one normal per vertex,
    texture coordinates (u, v) per vertex, a submaterial per triangle and an
    optional skin: per vertex a list of (bone name, weight)."""

    def __init__(self, verts, tris, uvs=None, normals=None, material=0, color=(0.5, 0.5, 0.5), subs=None, skin=None):
        self.verts, self.tris = verts, tris
        self.uvs = uvs
        self.normals = normals or face_normals(verts, tris)
        self.material, self.color = material, color
        self.subs = subs or [0] * len(tris)
        self.skin = skin


class Camera:
    def __init__(self, fov=0.785398, target=None, near=1.0, far=100000.0):
        self.fov, self.target, self.near, self.far = fov, target, near, far


class Light:
    def __init__(self, kind='omni', color=(1, 1, 1), intensity=1.0, active=True, shadow='On', target=None,
                 hotspot=43.0, falloff=45.0, atten=None):
        self.kind, self.color, self.intensity, self.active, self.shadow = kind, color, intensity, active, shadow
        self.target, self.hotspot, self.falloff, self.atten = target, hotspot, falloff, atten


class Portal:
    def __init__(self, width, height, side1, side2):
        self.width, self.height, self.side1, self.side2 = width, height, side1, side2


class Node:
    def __init__(self, name, parent='', transform=None, geometry=None, camera=None, light=None, portal=None,
                 kind=None, hidden=False, renderable=True, group=False, user_props=(), exported=True):
        self.name, self.parent = name, parent
        self.transform = transform or Transform()
        self.geometry, self.camera, self.light, self.portal = geometry, camera, light, portal
        self.kind = kind or ('Geometria' if geometry else 'Camara' if camera else 'Luz' if light else
                             'Portal' if portal else 'Dummy')
        self.hidden, self.renderable, self.group = hidden, renderable, group
        self.user_props, self.exported = list(user_props), exported


class Scene:
    def __init__(self, version=14, name='scene.max'):
        self.version, self.name = version, name
        self.ambient, self.background = (0.2, 0.2, 0.2), (0, 0, 0)
        self.materials, self.nodes = [], []


def face_normals(verts, tris):
    """Smooth vertex normals: the sum of the faces' normals at each vertex."""
    sums = [[0.0, 0.0, 0.0] for _ in verts]
    for i, j, k in tris:
        a, b, c = verts[i], verts[j], verts[k]
        e1 = [b[n] - a[n] for n in range(3)]
        e2 = [c[n] - a[n] for n in range(3)]
        n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        for v in (i, j, k):
            for m in range(3):
                sums[v][m] += n[m]
    out = []
    for s in sums:
        length = math.sqrt(sum(x * x for x in s)) or 1.0
        out.append(tuple(x / length for x in s))
    return out


def _write_map(w, scene, m):
    w.string('Mapa:', m.slot)
    w.string('Nombre:', m.name, True)
    w.string('Clase:', 'Bitmap', True)
    if scene.version >= 9:
        w.float('Cantidad:', m.amount)
    w.string('Bitmap:', m.bitmap, True)
    if scene.version >= 9:
        w.bool('TileU:', m.tile[0])
        w.bool('TileV:', m.tile[1])
        w.bool('EspejoU:', m.mirror[0])
        w.bool('EspejoV:', m.mirror[1])
    if scene.version >= 8:
        w.bool('UVGen:', False)
        w.bool('TexInvert:', False)
        w.string('Filter:', 'si' if m.filter else 'no')
    w.int('NumSubTexmaps:', 0)


def _write_material(w, scene, m, number=None):
    if number is not None:
        w.int('Material:', number)
    else:
        w.int('Submaterial:', 0)
    w.bool('Valido:', m.valid)
    if not m.valid:
        return
    w.string('Nombre:', m.name, True)
    w.string('Clase:', m.cls, True)
    w.vector('Ambient:', m.ambient, False)
    w.vector('Diffuse:', m.diffuse, False)
    w.vector('Specular:', m.specular, False)
    w.float('Shine:', m.shine)
    w.float('ShineStrength:', m.shine_strength)
    w.float('Transparency:', m.transparency)
    if m.cls == 'Standard':
        w.string('Shading:', 'Blinn')
        w.float('SelfIllum:', m.self_illum)
        w.bool('TwoSided:', m.two_sided)
        w.bool('FaceMap:', False)
        w.string('TransparencyType:', m.transparency_type)
    w.int('Mapas:', len(m.maps))
    for mp in m.maps:
        _write_map(w, scene, mp)
    w.int('Submateriales:', len(m.submaterials))
    for sub in m.submaterials:
        _write_material(w, scene, sub)


def _write_mesh(w, scene, node):
    g = node.geometry
    w.string('TipoGeom:', 'Malla')
    w.int('NumVerts:', len(g.verts))
    w.int('NumTVerts:', len(g.uvs) if g.uvs else 0)
    w.int('NumCaras:', len(g.tris))
    w.bool('DefMalla:', False)
    w.transform('local_a_pivote', Transform())
    w.int('Material:', g.material)
    w.vector('ColorMalla:', g.color, False)
    for i, v in enumerate(g.verts):
        w.index(i)
        w.vector(None, v)
    if scene.version >= 13:
        w.bool('Physique:', g.skin is not None)
        if g.skin is not None:
            w.int('Version:', 0)
            w.int('PhyVersion:', 1)
            w.int('NumVert:', len(g.verts))
            for i, pairs in enumerate(g.skin):
                w.index(i)
                w.int(None, len(pairs))
                for bone, weight in pairs:
                    w.string('Bone:', bone, True)
                    w.float(None, weight)
    # The reader turns each face (a, b, c) into (a, c, b).
    file_tris = [(i, k, j) for i, j, k in g.tris]
    for n, (a, b, c) in enumerate(file_tris):
        w.index(n)
        for v in (a, b, c, g.subs[n]):
            w.int(None, v)
    if g.uvs:
        for i, (u, v) in enumerate(g.uvs):
            w.index(i)
            w.floats(None, (u, 1.0 - v))
        for n, (a, b, c) in enumerate(file_tris):
            w.index(n)
            for v in (a, b, c):
                w.int(None, v)
    for a, b, c in file_tris:
        for v in (a, b, c):
            w.index(v)
            w.vector(None, g.normals[v])


def _write_camera(w, scene, node):
    cam = node.camera
    w.bool('TieneObjetivo:', cam.target is not None)
    if cam.target is not None:
        w.string('NombreObjetivo:', cam.target, True)
    w.float('FOV:', cam.fov)
    w.bool('InfoRecorte:', True)
    w.float('RecorteCercano:', cam.near)
    w.float('RecorteLejano:', cam.far)
    w.float('RangoCerca:', 0.0)
    w.float('RangoLejos:', 1000.0)
    w.float('DistObjetivo:', 100.0)


def _write_light(w, scene, node):
    lt = node.light
    w.string('TipoLuz:', lt.kind)
    w.bool('TieneObjetivo:', lt.target is not None)
    if lt.target is not None:
        w.string('NombreObjetivo:', lt.target, True)
    w.string('Sombra:', lt.shadow)
    w.bool('Activa:', lt.active)
    w.bool('Rebasar:', False)
    w.vector('Color:', lt.color, False)
    w.float('Intens:', lt.intensity)
    if lt.kind != 'omni':
        w.float('Hotspot:', lt.hotspot)
        w.float('Falloff:', lt.falloff)
    w.bool('Atenuacion:', lt.atten is not None)
    if lt.atten is not None:
        w.float('AtenIni:', lt.atten[0])
        w.float('AtenFin:', lt.atten[1])


def _write_portal(w, scene, node):
    p = node.portal
    w.int('Version:', 1)
    w.float('Ancho:', p.width)
    w.float('Alto:', p.height)
    w.string('Lado1:', p.side1, True)
    w.string('Lado2:', p.side2, True)


def _write_node(w, scene, node):
    w.string('Objeto:', node.name, True)
    w.string('Padre:', node.parent or '_raiz_escena', True)
    w.bool('Exportado:', node.exported)
    w.bool('Grupo:', node.group)
    w.bool('Seleccionado:', False)
    w.bool('Oculto:', node.hidden)
    w.bool('HeredarVisible:', True)
    if scene.version >= 12:
        w.bool('CastShadows:', True)
        w.bool('RcvShadows:', True)
        w.bool('Renderable:', node.renderable)
        w.bool('BoxMode:', False)
    if scene.version >= 14:
        w.int('UserPropBufferLines:', len(node.user_props))
        for line in node.user_props:
            w.string('Line:', line, True)
    if node.exported:
        w.string('Tipo:', node.kind)
    t = node.transform  # the file stores world transforms
    w.transform('pivote_a_mundo', t)
    w.transform('pivote_a_padre' if scene.version < 11 else 'ObjTMAfterWSM', t)
    w.float('Visible:', 1.0)
    if not node.exported:
        return
    if node.geometry:
        _write_mesh(w, scene, node)
    elif node.camera:
        _write_camera(w, scene, node)
    elif node.light:
        _write_light(w, scene, node)
    elif node.portal:
        _write_portal(w, scene, node)


def m3d_bytes(scene, binary, labels):
    w = TokenWriter(binary, labels)
    w.header()
    w.string('Formato:', 'M3D')
    w.int('Version:', scene.version)
    w.string('Generado:', 'olvex datagen')
    w.string('Fecha:', '2026-01-01')
    w.string('Hora:', '00:00:00')
    w.string('Escena:', scene.name)
    w.bool('Estatica:', True)
    w.int('Frame:', 0)
    w.bool('Animacion:', False)
    w.int('Num_objetos:', len(scene.nodes))
    w.vector('LuzAmbiente:', scene.ambient, False)
    if scene.version >= 6:
        w.bool('MapaEntorno:', False)
        w.vector('ColorFondo:', scene.background, False)
    w.int('Materiales:', len(scene.materials))
    for i, m in enumerate(scene.materials):
        _write_material(w, scene, m, i)
    for node in scene.nodes:
        _write_node(w, scene, node)
    w.end()
    return w.bytes()


# -- animation files ------------------------------------------------------------

class AnimNode:
    """One node of an animation file: per frame its world position, its world
    rotation (axis, angle) and visibility in engine axes; `eva`, when given,
    holds per vertex the positions of every frame (a morph)."""
    def __init__(self, name, parent='', positions=None, rotations=None, visibility=None, eva=None):
        self.name, self.parent = name, parent
        self.positions, self.rotations, self.visibility, self.eva = positions, rotations, visibility, eva


def _write_table(w, name, values, integer=False):
    w.string('Animacion:', name)
    w.int('Tabla:', 1)
    put = w.int if integer else w.float
    if all(v == values[0] for v in values):
        w.index(-len(values))
        put(None, values[0])
        return
    w.index(len(values))
    for v in values:
        put(None, v)


def _write_track_set(w, node, frames):
    pos = node.positions or [(0, 0, 0)] * frames
    rot = node.rotations or [((0, 1, 0), 0.0)] * frames
    for label, k in (('PosX', 0), ('PosY', 2), ('PosZ', 1)):  # the file is Z-up
        _write_table(w, label, [p[k] for p in pos])
    _write_table(w, 'Sgn', [1.0] * frames)
    for label, k in (('QRotX', 0), ('QRotY', 2), ('QRotZ', 1)):
        _write_table(w, label, [r[0][k] for r in rot])
    _write_table(w, 'QRotA', [r[1] for r in rot])
    for label, v in (('URotX', 0.0), ('URotY', 0.0), ('URotZ', 1.0), ('URotA', 0.0),
                     ('EscX', 1.0), ('EscY', 1.0), ('EscZ', 1.0)):
        _write_table(w, label, [v] * frames)


def anim_bytes(nodes, first, frames, fps, name='anim.max'):
    """An animation file (no model content) in the binary token form."""
    w = TokenWriter(True, False)
    w.header()
    w.string('Formato:', 'M3D')
    w.int('Version:', 14)
    w.string('Generado:', 'olvex datagen')
    w.string('Fecha:', '2026-01-01')
    w.string('Hora:', '00:00:00')
    w.string('Escena:', name)
    w.bool('Estatica:', False)
    w.bool('Animacion:', True)
    w.int('Primer_frame:', first)
    w.int('Ultimo_frame:', first + frames - 1)
    w.int('Frames_por_segundo:', fps)
    w.int('Num_objetos:', len(nodes))
    for _ in range(2):  # ambient, then background colour tables
        for label in ('LuzR', 'LuzG', 'LuzB'):
            _write_table(w, label, [0] * frames, integer=True)
        if _ == 0:
            w.bool('MapaEntorno:', False)
    w.int('Materiales:', 0)
    for node in nodes:
        w.string('Objeto:', node.name, True)
        w.string('Padre:', node.parent or '_raiz_escena', True)
        w.bool('Exportado:', True)
        for label in ('Grupo:', 'Seleccionado:', 'Oculto:'):
            w.bool(label, False)
        w.bool('HeredarVisible:', True)
        w.bool('CastShadows:', True)
        w.bool('RcvShadows:', True)
        w.bool('Renderable:', True)
        w.bool('BoxMode:', False)
        w.int('UserPropBufferLines:', 0)
        w.string('Tipo:', 'Geometria' if node.eva else 'Dummy')
        _write_track_set(w, node, frames)
        _write_track_set(w, node, frames)
        _write_table(w, 'NodoVis', node.visibility or [1.0] * frames)
        w.bool('DefMalla:', bool(node.eva))
        if node.eva:
            w.transform('local_a_pivote', Transform())
            w.int('NumVerts:', len(node.eva))
            for j, frames_of_vertex in enumerate(node.eva):
                w.int('Vertice:', j)
                for label, k in (('EVA_X', 0), ('EVA_Y', 2), ('EVA_Z', 1)):
                    _write_table(w, label, [p[k] for p in frames_of_vertex])
    w.end()
    return w.bytes()
