#!/usr/bin/env python3
"""Writes the seed files of every fuzz target into corpus/<target>/: small
valid examples of each format plus truncated and damaged copies. Run it again
after changing a seed; the files are kept in the repository."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack('<i', v)


def u32(v):
    return struct.pack('<I', v)


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('cp1252')
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def damaged(data, at, value):
    b = bytearray(data)
    b[at % len(b)] = value
    return bytes(b)


# Archives: "BFPK", version 0, count, entries (name, size, offset), data.
def pack(files, version=0):
    directory = 12 + sum(12 + len(n) for n, _ in files)
    out = b'BFPK' + i32(version) + i32(len(files))
    offset = directory
    for name, data in files:
        out += i32(len(name)) + name + i32(len(data)) + i32(offset)
        offset += len(data)
    return out + b''.join(d for _, d in files)


def pack_seeds():
    good = pack([(b'maps/level1/level.ini', b'[Level]\nName = One\n'),
                 (b'2d/menu/back.tga', bytes(range(40))),
                 (b'empty', b'')])
    write('pack_archive', 'valid', good)
    write('pack_archive', 'valid_mixed_case', pack([(b'Scripts\\Init.py', b'print(1)\n'), (b'scripts/init.py', b'x')]))
    write('pack_archive', 'no_entries', pack([]))
    write('pack_archive', 'escaping_names', pack([(b'../up.txt', b'u'), (b'x/../../y', b'y'), (b'/abs', b'a'),
                                                  (b'c:\\dos', b'd'), (b'dir/', b''), (b'dir', b'f'), (b'men../c', b'c')]))
    write('pack_archive', 'truncated', good[:len(good) - 7])
    write('pack_archive', 'wrong_version', pack([(b'a', b'b')], version=2))
    write('pack_archive', 'entry_outside', good.replace(i32(19), i32(9999), 1))
    write('pack_archive', 'huge_count', b'BFPK' + i32(0) + i32(0x7FFFFFFF) + i32(3) + b'abc')


# Block files: CArchIO strings are length-with-terminator then bytes.
def cstring(text):
    return i32(len(text) + 1) + text + b'\0'


def block(ident, content):
    return ident.ljust(4, b'\0')[:4] + i32(len(content)) + content


def pack_build_seeds():
    # The first byte chooses the build level (1 + byte % 5), the rest is the list.
    write('pack_build', 'level1_list', b'\x00' + b'  Maps\\Level1\\Level.INI \r\nscripts/init.py\nscripts/init.py\nmissing.txt\n')
    write('pack_build', 'level2_walk', b'\x01' + b'2d/menu/back.dds\n')
    write('pack_build', 'level3_refused', b'\x02' + b'../outside.txt\n/abs\nc:\\x\nempty\n\n\t\n')
    write('pack_build', 'level5_long', b'\x04' + b'x' * 300 + b'\n2D/Loading/Default.dds')


def block_seeds():
    lines = [b'[Look]', b'Color = 255 128 0 64', b'; note', b'Pos = 1 2 3']
    ini = block(b'INI', i32(1) + i32(len(lines)) + b''.join(cstring(l) for l in lines))
    write('block_file', 'ini_block', i32(1) + ini)
    write('block_file', 'ini_absent', i32(0) + i32(3) + cstring(b'after'))
    write('block_file', 'ini_wrong_version', i32(1) + block(b'INI', i32(7) + i32(0)))
    write('block_file', 'ini_truncated', (i32(1) + ini)[:40])
    write('block_file', 'ini_long_string', i32(1) + block(b'INI', i32(1) + i32(1) + i32(400) + b'x' * 400))
    write('block_file', 'ini_count_too_big', i32(1) + block(b'INI', i32(1) + i32(1000000) + cstring(b'one')))
    nested = block(b'ROOT', i32(2) + block(b'CHLD', b'0123456789') + block(b'EMPT', b''))
    write('block_file', 'nested_blocks', nested)
    write('block_file', 'nested_bad_size', nested[:4] + i32(-5) + nested[8:])
    write('block_file', 'strings_and_nulls', i32(0) + cstring(b'hello') + i32(0) + i32(0) + i32(1) + i32(3) + b'ab\0')


def ini_seeds():
    text = ('; engine settings\r\n[Render]\r\nColor = 255 128 0 64\r\nFog = 0.25\r\nOn = SI\r\n'
            'Pos = 1.5 -2 3\r\nFlat = 1 2\r\nName = Ship one ; comment\r\n\r\n[ Sound ]\nVolume = 80\n'
            'Loop = GLOBAL\nBad = 1 2 x\n')
    write('ini_file', 'valid', text)
    write('ini_file', 'long_lines', '[A]\nKey = ' + 'x' * 300 + '\n' + 'y' * 256 + '\n[' + 'B' * 260 + ']\n')
    write('ini_file', 'control_chars', b'[A]\x01junk\nKey\t=\t7\x00hidden\nOther = \x1b[1m\n[\n]\n=\n')
    write('ini_file', 'truncated', text[:57])
    write('ini_file', 'headers_only', '[A]\n[  ]\n[B\n[C] trailing\nkey without value\n = lonely\n')


def field_seeds():
    for name, text in [('color', '255 128 0 64'), ('vector', '1.5, -2, 3e10'), ('yes', 'YES'),
                       ('note', 'C#4'), ('note_flat', 'Bb-1'), ('texts', 'abc def,ghi'),
                       ('out_of_range', '-129 70000 99999999999'), ('hex', '0x10 0X1f'),
                       ('named', 'GLOBAL SIGNED STEREO'), ('assign', 'x=12 y=-3'), ('empty', '')]:
        write('field_parser', name, text)


def script_seeds():
    write('command_script', 'valid',
          'light 1 0.5 -2e3 "name\\twith\\x41\\101" 0x1F 017 /* a /* nested */ one */\n'
          '// line comment\n#inc "a.cmd"\nend;\n')
    write('command_script', 'bad_numbers', '1e 09 0x 1.5e+ .5 99999999999\n')
    write('command_script', 'unterminated', '"no end\n/* open comment')
    write('command_script', 'directives', '#inc "b.cmd"\n#def x\n#inc missing\n#inc "nothere.cmd"\n')
    write('command_script', 'escapes', '"\\7777 \\xFFF \\q \\\n')


def dds(width, height, mips, fourcc=0, bits=32, alpha=0, payload=b''):
    h = bytearray(128)
    h[0:4] = b'DDS '
    h[4:8] = u32(124)
    h[8:12] = u32(0x1007 | (0x20000 if mips > 1 else 0))
    h[12:16] = u32(height)
    h[16:20] = u32(width)
    h[28:32] = u32(mips)
    h[76:80] = u32(32)
    if fourcc:
        h[80:84] = u32(4)
        h[84:88] = fourcc
    else:
        h[80:84] = u32(0x40 | (1 if alpha else 0))
        h[88:92] = u32(bits)
        h[92:104] = u32(0xFF0000) + u32(0xFF00) + u32(0xFF)
        h[104:108] = u32(alpha)
    return bytes(h) + payload


def tga(width, height, kind, depth, pixels, descriptor=0):
    return bytes([0, 0, kind, 0, 0, 0, 0, 0]) + struct.pack('<HHHH', 0, 0, width, height) + \
        bytes([depth, descriptor]) + pixels


def png(width, height):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + b''.join(bytes((x * 60, y * 60, 128, 255)) for x in range(width))
                    for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def image_seeds():
    dxt1 = dds(8, 8, 4, fourcc=b'DXT1', payload=bytes(range(256))[:32 + 8 + 8 + 8])
    write('image_file', 'dxt1_mips.dds', dxt1)
    write('image_file', 'dxt5_odd.dds', dds(5, 3, 1, fourcc=b'DXT5', payload=b'\x55' * 64))
    write('image_file', 'argb.dds', dds(2, 2, 2, alpha=0xFF000000, payload=bytes(range(16 + 4))))
    write('image_file', 'truncated.dds', dxt1[:140])
    write('image_file', 'huge.dds', dds(16384, 16384, 1, payload=b'\0' * 16))
    write('image_file', 'rgb24.tga', tga(2, 2, 2, 24, bytes(range(12))))
    write('image_file', 'rle32.tga', tga(3, 2, 10, 32, bytes([0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12,
                                                                13, 14, 15, 16]), descriptor=0x28))
    write('image_file', 'grey_rle_bad_run.tga', tga(2, 2, 11, 8, bytes([0xFF, 7])))
    write('image_file', 'short.tga', tga(64, 64, 2, 16, b'\1\2\3'))
    good_png = png(3, 2)
    write('image_file', 'rgba.png', good_png)
    write('image_file', 'truncated.png', good_png[:50])
    write('image_file', 'bad_crc.png', damaged(good_png, 30, 0))


def bmp(width, height, bits, rows, colours=b'', offset=None, count=None):
    header_end = 54 + len(colours)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 0, 0,
                       len(colours) // 4 if count is None else count, 0)
    return b'BM' + u32(header_end + len(rows)) + u32(0) + u32(header_end if offset is None else offset) + \
        info + colours + rows


def tex(width, height, pixels, version=1):
    return b'TEX\x1a' + i32(version) + i32(width) + i32(height) + bytes(16) + pixels


def texture_file_seeds():
    write('bmp_file', 'rgb24.bmp', bmp(3, 2, 24, bytes(range(12)) + bytes(range(12))))
    write('bmp_file', 'pal8.bmp', bmp(2, 2, 8, bytes([1, 0, 0, 0, 0, 1, 0, 0]), colours=bytes(range(8))))
    write('bmp_file', 'gap.bmp', bmp(1, 1, 24, bytes(8) + bytes(4), offset=62))
    write('bmp_file', 'palette_count.bmp', bmp(1, 1, 8, bytes(4), colours=bytes(8), count=70000))
    write('bmp_file', 'short_rows.bmp', bmp(64, 64, 24, bytes(30)))
    write('bmp_file', 'huge_width.bmp', bmp(0x40000001, 1, 24, bytes(8)))
    write('tga_file', 'rgb24.tga', tga(2, 2, 2, 24, bytes(range(12))))
    write('tga_file', 'rle32.tga', tga(3, 2, 10, 32, bytes([0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12,
                                                              13, 14, 15, 16]), descriptor=0x28))
    write('tga_file', 'run_across_rows.tga', tga(2, 2, 10, 24, bytes([0x83, 9, 8, 7])))
    write('tga_file', 'run_past_end.tga', tga(2, 2, 10, 24, bytes([0x84, 9, 8, 7])))
    write('tga_file', 'id_field.tga', bytes([3]) + tga(1, 1, 2, 24, b'abc' + bytes(3))[1:])
    write('tex_file', 'two.tex', tex(2, 1, bytes(range(8))))
    write('tex_file', 'version.tex', tex(1, 1, bytes(4), version=2))
    write('tex_file', 'lying_size.tex', tex(100000, 100000, bytes(4)))
    dxt1 = dds(8, 8, 4, fourcc=b'DXT1', payload=bytes(range(256))[:32 + 8 + 8 + 8])
    write('dds_file', 'dxt1_mips.dds', dxt1)
    write('dds_file', 'dxt5.dds', dds(4, 4, 1, fourcc=b'DXT5', payload=b'\x55' * 16))
    write('dds_file', 'mip_count_lies.dds', dds(4, 4, 30, fourcc=b'DXT1', payload=bytes(8)))
    write('dds_file', 'truncated.dds', dxt1[:140])
    good_png = png(3, 2)
    write('png_file', 'rgba.png', good_png)
    write('png_file', 'truncated.png', good_png[:50])
    write('png_file', 'bad_crc.png', damaged(good_png, 30, 0))


def shader_seeds():
    write('pixel_shader', 'glow.psh', '; glow\nps.1.1\ndef c2, 0.5, 2.0, -3, 1 // clamped\ntex t0\ntex t1\n'
          'texbem t2, t1\nmul_x4 r0.rgb, t0, v0\n+mul r0.a, t0.a, v0.a\nmad r0.rgb, t2, c0, r0 /* c0 */\n'
          'add r0.rgb, r0, c2\n')
    write('pixel_shader', 'blend.psh', 'ps.1.1\ntex t0\ntex t1\ntexkill t3\nlrp_sat r0, v0.a, t0, t1_bias\n'
          'cnd r1, r0.a, -t0, 1-t1\ndp3_d2 r0.rgb, r1_bx2, c7\n+sub r0.a, v1, c1.b\n')
    write('pixel_shader', 'regs.psh', 'ps.1.0\ntexcoord t0\ntex t1\ntexreg2ar t2, t1\ntexreg2gb t3, t1\n'
          'mov r0.xyz, t0\n+mov r0.w, t2\nnop\nadd_x2 r0, r0, t3\n')
    write('pixel_shader', 'errors.psh', 'ps.1.1\ntex t0\nmov r0.rg, v0.g\nmad r0, v0\nmov r0, c8\ntex t1\n')
    write('pixel_shader', 'wrong_version.psh', 'ps.1.4\ntexld r0, t0\n')


def config_seeds():
    write('config_file', 'valid.cfg',
          '## Begin\n\nSelectedLanguage               = English    ### Actual language.\n'
          'Debug = 3 # x\nInvertMouse = 1\nNoSuchVar = 1\n\n\n'
          'KB                             = <begin> # User Control definition\n'
          '\t\tMenu.Cancel.0                            = ESCAPE\n'
          '\t\tRacer.Fire.0 = NOSUCHKEY\n\t\tracer.FIRE.0 = 54code\n\t\tWalk.Use.1 = h\n'
          '\t\tRacer.Fire.x = D\n\t\tno equals sign\nKB = <end>\n\n\n## End')
    write('config_file', 'unended_list.cfg', 'KB = <begin>\n\t\tMenu.Cancel.0 = ESCAPE\n')
    write('config_file', 'odd_values.cfg', 'Debug = 99999999999999\nSelectedLanguage = a#b\n= x\nname =\n'
          'SelectedLanguage =    ' + 'L' * 600 + '\n')
    write('config_file', 'empty.cfg', '')


def language_seeds():
    write('language_table', 'valid.txt',
          'Title\tThe game\r\nLanguage_Conversion_String\tae \xe6\xe9\r\nMENU_OPT_01_TXT\tStart\r\n'
          'MENU_OPT_01_TIP\tBegin a race\r\nMENU_OPT_02_TXT\tQuit\r\nTitle\tduplicate\n\r')
    write('language_table', 'no_final_break.txt', 'Key\t\t\tvalue with tabs\tinside')
    write('language_table', 'empty_line_inside.txt', 'A\tx\n\nB\ty\n')
    write('language_table', 'bad_map.txt', 'Language_Conversion_String\tabc d\nKey\tvalue\n')
    write('language_table', 'no_tab.txt', 'Key value\n')
    write('language_table', 'long_key_stem.txt', 'K01_TXT\ta\nK01_TIP\tb\nK01_IMG\tc\nK01' + 'x' * 300 + '\td\n')


def registry_seeds():
    write('registry_file', 'valid.ini', '; settings\n[Software\\Ebonquartz Entertainment\\Tarnvelde]\r\n'
          'LANGUAGE = English\nDIRECTORY=/opt/tarnvelde\n\n[Other]\nLANGUAGE=German\n')
    write('registry_file', 'odd_lines.ini', '[ software\\ebonquartz entertainment\\tarnvelde ]\nLANGUAGE=\n=x\n'
          '[]\n[\n' + 'L' * 1500 + '=long\nlanguage = Spanish = yes\n')


def script_args_seeds():
    write('script_args', 'ints', bytes([2, 0]) + struct.pack('<q', 7) + bytes([0]) + struct.pack('<q', -(1 << 40)))
    write('script_args', 'texts', bytes([3, 3, 5]) + b'A\xe9\x80\x81z' + bytes([4, 4]) + b'\xed\xa0\x80a' +
          bytes([2]) + struct.pack('<d', float('nan')))
    write('script_args', 'sequence', bytes([1, 5, 3, 0, 2]) + struct.pack('<d', 1.5) + bytes([0]) +
          struct.pack('<q', 2) + bytes([1]) + struct.pack('<Q', 1 << 63) + bytes([25]))
    write('script_args', 'mixed', bytes([5, 7, 3]) + b'abc' + bytes([8, 6, 2, 2]) + struct.pack('<d', 1e300) * 2)
    # A lair of NaN, a negative and a huge coordinate, then a negative setting
    # for every ship group.
    d = lambda v: bytes([2]) + struct.pack('<d', v)
    write('script_args', 'ship_rows', bytes([2, 5, 3, 0]) + d(float('nan')) + d(-5.0) + d(1e9) + d(-1.0))
    # One node size each: zero, negative, not a number, and one that passes.
    for name, size in (('size_zero', 0.0), ('size_negative', -100.0), ('size_nan', float('nan')),
                       ('size_usable', 1000.0)):
        write('script_args', name, bytes([1, 2]) + struct.pack('<d', size))
    # The junkyard's natives given the walking character "A" and a name of
    # nobody (both also repeated past the longest name).
    write('script_args', 'junk_names', bytes([2, 3, 1]) + b'A' + bytes([3, 6]) + b'Nobody')
    # The data pack named by a walker, by a ship and by no entity, with a
    # distance that is not a number and a negative price.
    write('script_args', 'messenger_rows', bytes([5, 3, 1]) + b'A' + bytes([3, 4]) + b'Ship' + bytes([3, 7]) +
          b'Nowhere' + d(float('nan')) + bytes([0]) + struct.pack('<q', 3))


# Screen output files, each behind the byte that picks its reader: 0 sprite
# table (.mst), 1 atlas index image (8-bit BMP), 2 glyph sheet, 3 Unicode
# code table.
def mst(width, height, entries, version=100):
    body = i32(version) + i32(width) + i32(height) + i32(len(entries))
    body += b''.join(struct.pack('<HHHH', *e) for e in entries)
    return b'MST\0' + i32(len(body)) + body


def index_bmp(width, height, rows):
    stride = (width + 3) & ~3
    pixels = b''.join(bytes(r) + bytes(stride - width) for r in reversed(rows))
    offset = 14 + 40 + 1024
    return (b'BM' + u32(offset + len(pixels)) + u32(0) + u32(offset) +
            struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(pixels), 0, 0, 256, 0) +
            bytes(1024) + pixels)


def glyph_sheet():
    """Three glyphs of 2, 3 and 1 pixels in one band of 2 rows."""
    border, cell = (255, 0, 255, 0), (255, 255, 255, 128)
    width, height = 10, 4
    row_cells = [border, cell, cell, border, cell, cell, cell, border, cell, border]
    rows = [[border] * width, row_cells, row_cells, [border] * width]
    pixels = b''.join(bytes((b, g, r, a)) for row in rows for (r, g, b, a) in row)
    return tga(width, height, 2, 32, pixels, descriptor=0x28)


def sprite_table_seeds():
    good = mst(8, 8, [(0, 0, 0, 0), (0, 0, 4, 4), (4, 4, 4, 4)])
    write('sprite_tables', 'table', b'\0' + good)
    write('sprite_tables', 'table_short', b'\0' + good[:30])
    write('sprite_tables', 'table_version', b'\0' + mst(8, 8, [(0, 0, 0, 0)], version=99))
    write('sprite_tables', 'table_count_past_end', b'\0' + damaged(good, 20, 200))
    write('sprite_tables', 'table_outside', b'\0' + mst(8, 8, [(0, 0, 0, 0), (6, 6, 4, 4)]))
    rows = [[1, 1, 0, 3], [1, 1, 0, 3], [0, 0, 0, 0]]
    write('sprite_tables', 'index', b'\1' + index_bmp(4, 3, rows))
    write('sprite_tables', 'index_short', b'\1' + index_bmp(4, 3, rows)[:1090])
    write('sprite_tables', 'index_not_rectangle', b'\1' + index_bmp(4, 3, [[1, 1, 0, 0], [1, 0, 0, 0], [1, 1, 0, 0]]))
    write('sprite_tables', 'index_empty', b'\1' + index_bmp(4, 3, [[0] * 4] * 3))
    sheet = glyph_sheet()
    write('sprite_tables', 'sheet', b'\2' + sheet)
    write('sprite_tables', 'sheet_short', b'\2' + sheet[:40])
    write('sprite_tables', 'sheet_no_border_row', b'\2' + damaged(sheet, 18, 0))
    codes = struct.pack('<HH', 0x410, 0x412) + struct.pack('<HHH', 1, 1, 5)
    write('sprite_tables', 'codes', b'\3' + codes)
    write('sprite_tables', 'codes_short', b'\3' + codes[:7])
    write('sprite_tables', 'codes_reversed', b'\3' + struct.pack('<HH', 0x412, 0x410))


# Videos: the sample intro and the tests' video with sound, cut and damaged.
def video_seeds():
    root = os.path.dirname(HERE)
    for name, path in (('intro', 'data/Video/Corvane.avi'), ('tone', 'tests/data/ToneVideo.avi')):
        with open(os.path.join(root, path), 'rb') as f:
            video = f.read()
        write('video_file', name + '.avi', video)
        write('video_file', name + '_cut.avi', video[:len(video) * 2 // 3])
        write('video_file', name + '_header_only.avi', video[:300])
        write('video_file', name + '_damaged.avi', damaged(damaged(video, 60, 0xFF), len(video) // 2, 0))
    # Two pictures, the second larger than the first.
    with open(os.path.join(root, 'tests/data/GrowingPicture.mjpeg'), 'rb') as f:
        write('video_file', 'growing_picture.mjpeg', f.read())


def text(data):
    return i32(len(data)) + data


def savegame(pairs, header=b'Tarnvelde savegame', description=b'Slot one', count=None):
    out = text(header) + text(description) + i32(len(pairs) if count is None else count)
    return out + b''.join(text(n) + text(v) for n, v in pairs)


def savegame_seeds():
    good = savegame([(b'Player.NumLives', b'99'), (b'Pilot', b'Zo\xeb'), (b'Empty', b''), (b'Kills', b'-3')])
    write('savegame', 'valid', good)
    write('savegame', 'no_variables', savegame([], description=b''))
    write('savegame', 'truncated', good[:len(good) - 3])
    write('savegame', 'other_header', savegame([(b'A', b'1')], header=b'Tarnvelde savegamE'))
    write('savegame', 'lying_count', savegame([(b'A', b'1')], count=1000))
    write('savegame', 'negative_count', savegame([], count=-1))
    write('savegame', 'twice', savegame([(b'A', b'1'), (b'A', b'2')]))
    write('savegame', 'longest_texts', savegame([(b'n' * 511, b'v' * 4095)], description=b'd' * 511))
    write('savegame', 'too_long_value', savegame([(b'A', b'v' * 4096)]))
    write('savegame', 'nul_inside', savegame([(b'A\0B', b'1\0two'), (b'A\0C', b'2')]))


# Sample files: RIFF/WAVE with a fmt chunk (format, channels, rate, bytes per
# second, block align, bits, extra bytes) directly followed by data.
def wav(channels, bits, rate, samples, align=None, tag=1, extra=b'', between=b'', size=None):
    align = channels * bits // 8 if align is None else align
    fmt = struct.pack('<HHIIHH', tag, channels, rate, rate * align, align, bits) + extra
    body = b'WAVE' + b'fmt ' + u32(len(fmt)) + fmt + between + b'data' + u32(len(samples) if size is None else size)
    return b'RIFF' + u32(len(body) + len(samples)) + body + samples


def wave_seeds():
    tone = b''.join(struct.pack('<h', int(8000 * ((i % 16) - 8) / 8)) for i in range(64))
    write('wave_file', 'mono16.wav', wav(1, 16, 22050, tone))
    write('wave_file', 'stereo8.wav', wav(2, 8, 11025, bytes(range(0, 256, 4))))
    write('wave_file', 'fmt18.wav', wav(2, 16, 44100, tone, extra=b'\0\0'))
    write('wave_file', 'list_chunk.wav', wav(1, 16, 22050, tone, between=b'LIST' + u32(4) + b'INFO'))
    write('wave_file', 'truncated.wav', wav(1, 16, 22050, tone)[:60])
    write('wave_file', 'huge_data.wav', wav(2, 16, 22050, tone, size=0xFFFFFFFC))
    write('wave_file', 'zero_align.wav', wav(1, 16, 22050, tone, align=0))
    write('wave_file', 'zero_channels.wav', wav(0, 16, 22050, tone, align=2))
    write('wave_file', 'zero_rate.wav', wav(1, 8, 0, bytes(64)))
    write('wave_file', 'bits24.wav', wav(1, 24, 22050, bytes(63)))


# Stream files: the sample's spoken line (Ogg Vorbis), damaged and cut copies,
# an Ogg page of no Vorbis, a stream WAV and a file of no known kind.
def stream_seeds():
    with open(os.path.join(HERE, '..', 'data', 'Sounds', 'Voices', 'Line.ogg'), 'rb') as f:
        line = f.read()
    tone = b''.join(struct.pack('<h', int(8000 * ((i % 16) - 8) / 8)) for i in range(64))
    write('stream_file', 'line.ogg', line)
    write('stream_file', 'truncated.ogg', line[:400])
    write('stream_file', 'headers_only.ogg', line[:3000])
    write('stream_file', 'damaged.ogg', damaged(line, 120, 0xFF))
    write('stream_file', 'not_vorbis.ogg', b'OggS' + bytes(60))
    write('stream_file', 'stereo16.wav', wav(2, 16, 22050, tone))
    write('stream_file', 'three_channels.wav', wav(3, 16, 22050, tone))
    write('stream_file', 'unknown.bin', b'ID3' + bytes(40))


# Scene blocks: the first byte chooses the reader (0 scene, 1 vertex list,
# 2 device mesh on a node named "Body", 3 camera).
def f32s(*values):
    return struct.pack('<%df' % len(values), *values)


def lfvf(count=3):
    if count == 0:
        return block(b'LFVF', i32(1) + i32(0))
    vertices = b''.join(f32s(i, i % 2, 0, 0, 0, -1, i * 0.5, 1) for i in range(count))
    return block(b'LFVF', i32(1) + i32(1) + u32(0x112) + i32(32) + i32(count) + vertices)


def table(count, size, data=b''):
    return i32(count) + i32(size) + data


def md3d(name=b'Body', chained=None, skin_ref=False):
    body = i32(1) + cstring(name) + table(1, 6, struct.pack('<3H', 0, 1, 2)) + lfvf(3)
    body += table(3, 2, struct.pack('<3H', 0, 1, 2)) + i32(0)
    body += table(1, 16, f32s(0, 0, 0, -1))
    body += table(4, 8, struct.pack('<4H', 0, 0xFFFF, 0, 1) + struct.pack('<4H', 0, 0xFFFF, 1, 2) +
                  struct.pack('<4H', 0, 0xFFFF, 2, 0) + struct.pack('<4H', 0xFFFF, 0xFFFF, 0, 0))
    body += table(3, 12, f32s(0, 0, 0, 1, 1, 0, 2, 0, 0)) + table(0, 4)
    if skin_ref:
        body += i32(1)
    else:
        body += i32(0) + table(3, 16, b''.join(bytes([1, 0, 0, 0]) + f32s(1, 0, 0) for _ in range(3)))
    body += i32(-1) + i32(0) + i32(0) + f32s(0, 0, 0, 2, 1, 0) * 2 + f32s(1, 0.5, 0)
    body += i32(1) + chained if chained else i32(0)
    return block(b'MD3D', body)


def cam():
    return block(b'CAM', i32(1) + f32s(0.1, 0.2, 0, 0, 5, -10, 0, 0, 0, 1, 1000, 0, 1000, 0.785, 1.333, 1.333) +
                 i32(1123))


def node(name, parent, obj=b'', flags=0, cls=0, user=None):
    record = i32(-1) + i32(0) + i32(-1) + i32(flags) + i32(0) + (cstring(name) if name else i32(0))
    record += cstring(parent) if parent else i32(0)
    record += f32s(0, 0, 0, 0, 0, 0, 1, 1) + f32s(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) * 2
    record += f32s(0, 0, 0, 1, 1, 1, 1)
    if user:
        record += i32(1) + block(b'INI', i32(1) + i32(len(user)) + b''.join(cstring(l) for l in user))
    else:
        record += i32(0)
    return record + (i32(1) + u32(cls) + obj if cls else i32(0))


def material(name, texture):
    body = i32(3) + cstring(name) + bytes([255, 255, 255, 0]) * 3 + bytes(8) + f32s(0, 0) + u32(0) + i32(5) + i32(6)
    body += bytes([0, 1, 0, 0]) + struct.pack('<H', 0x8) + bytes([0, 1]) + i32(4)
    texture_map = block(b'MAP', i32(3) + cstring(texture) + bytes([1, 0, 0, 0, 3, 0, 0]) + f32s(0, 0, 1, 1, 1, 0, 0, 0))
    return block(b'MAT', body + i32(1) + texture_map + i32(0) * 4)


def scn(nodes, version=1, animation=0, materials=()):
    body = i32(version) + cstring(b'main.m3d') + cstring(b'_raiz_escena') + i32(0)
    body += bytes([11, 11, 11, 0]) + f32s(1) + bytes(4) + f32s(1) + f32s(0, 0, 0, 1, 1, 1) + f32s(-1) + i32(0)
    body += i32(len(materials)) + b''.join(materials)
    body += i32(1) + i32(len(nodes)) + b''.join(nodes) + i32(animation)
    return block(b'SCN', body)


def spr3(version=1, image=b'glow.bmp', opacity=b'', alpha=204):
    def name(text):
        return cstring(text) if text else i32(0)
    body = i32(version) + f32s(1, 2, 3, 4, 5) + name(image) + name(opacity) + bytes([255, 255, 255, alpha])
    return block(b'SPR3', body)


def scene_seeds():
    nodes = [node(b'_raiz_escena', None, flags=1),
             node(b'Body', b'_raiz_escena', md3d(chained=md3d(skin_ref=True)), flags=0x80, cls=0xA1000002),
             node(b'cam', b'Body', cam(), cls=0xA2000004),
             node(None, b'missing', user=[b'[Particles]', b'Type = smoke'], cls=0xA5000020)]
    good = scn(nodes)
    write('scene_block', 'scene', b'\0' + good)
    write('scene_block', 'scene_materials', b'\0' + scn(nodes, materials=(material(b'skin', b'skin.tga'),
                                                                       material(b'eyes', b'eyes.tga'))))
    write('scene_block', 'scene_flare', b'\0' + scn([node(b'f', None, cam(), cls=0xA6000080)]))
    write('scene_block', 'scene_animated', b'\0' + scn([], animation=1))
    write('scene_block', 'scene_truncated', b'\0' + good[:len(good) // 2])
    write('scene_block', 'scene_bad_version', b'\0' + scn(nodes, version=2))
    write('scene_block', 'scene_many_nodes', b'\0' + good.replace(i32(1) + i32(4), i32(1) + i32(0x7FFFFFF), 1))
    write('scene_block', 'lfvf', b'\1' + lfvf())
    write('scene_block', 'lfvf_empty', b'\1' + lfvf(0))
    write('scene_block', 'lfvf_lying_size', b'\1' + damaged(lfvf(), 4, 0x40))
    write('scene_block', 'md3d_chain', b'\2' + md3d(chained=md3d(skin_ref=True)))
    write('scene_block', 'md3d_first_skin_ref', b'\2' + md3d(skin_ref=True))
    write('scene_block', 'md3d_other_node', b'\2' + md3d(name=b'Head'))
    write('scene_block', 'md3d_huge_table', b'\2' + damaged(md3d(), 21, 0x7F))
    write('scene_block', 'spr3', b'\4' + spr3(opacity=b'mask.bmp'))
    write('scene_block', 'spr3_no_image', b'\4' + spr3(image=b''))
    write('scene_block', 'spr3_version', b'\4' + spr3(version=2))
    write('scene_block', 'spr3_truncated', b'\4' + spr3()[:-6])
    write('scene_block', 'spr3_long_name', b'\4' + spr3(image=b'x' * 300))
    write('scene_block', 'cam', b'\3' + cam())
    write('scene_block', 'cam_truncated', b'\3' + cam()[:30])


DATA = os.path.join(HERE, '..', 'data')


# M3D models: the generated sample files (tools/datagen/make_models.py) in
# both forms, and damaged copies of the smallest.
def m3d_model_seeds():
    samples = ['Models/Misc/Crate.M3D', 'Models/Misc/Crate_txt.M3D', 'Models/Chars/Sample/SampleChar.M3D',
               'Models/Chars/Sample/SampleChar_txt.M3D', 'Models/Chars/Sample/SampleChar.lod1.M3D',
               'Levels/Menu/Map/Map3D.m3d', 'bmp/vacia.m3d']
    for path in samples:
        with open(os.path.join(DATA, path), 'rb') as f:
            write('m3d_model', os.path.basename(path), f.read())
    with open(os.path.join(DATA, 'Models/Misc/Crate.M3D'), 'rb') as f:
        crate = f.read()
    with open(os.path.join(DATA, 'Models/Misc/Crate_txt.M3D'), 'rb') as f:
        crate_txt = f.read()
    write('m3d_model', 'crate_truncated', crate[:len(crate) * 2 // 3])
    write('m3d_model', 'crate_flipped', damaged(crate, 400, 0xBF))
    write('m3d_model', 'crate_txt_index', crate_txt.replace(b'\n3: ', b'\n33: ', 1))
    write('m3d_model', 'crate_txt_count', crate_txt.replace(b'NumVerts: 24', b'NumVerts: 99999', 1))
    write('m3d_model', 'header_only', b'[M3D,BIN,ETIQ:no]')


# M3D tokens: form byte, token count, token kinds, then the file.
def m3d_token_seeds():
    def program(form, ops, data):
        return bytes([form, len(ops)]) + bytes(ops) + data
    write('m3d_tokens', 'text_fields', program(2, [0x10, 0x23, 0x05, 0x08], b'Version: 14\nNombre: "a"\n1 2 3\n0: 4\n'))
    write('m3d_tokens', 'text_table', program(2, [0x0B | 0x40], b'Animacion: PosX\nTabla: 1\n21 ' +
                                             b' '.join(b'%d' % i for i in range(19)) + b'\n19 20\n'))
    write('m3d_tokens', 'binary_ints', program(1, [0, 0, 0, 0], b'\x05\x40\xA4\x01\xE3\x01'))
    write('m3d_tokens', 'binary_labels', program(3, [0x10, 0x21], b'\x08Version:\x0E\x07Nombre:\x02ab'))
    write('m3d_tokens', 'binary_transform', program(1, [9], struct.pack('<16f', *([0.0] * 16))))
    write('m3d_tokens', 'binary_long_int', program(1, [0], b'\xFF\xFF\xFF\xFF\xFF\xFF'))


def amc_mesh(name, sector, param, verts=(), tris=()):
    c = i32(2) + i32(52) + cstring(name) + struct.pack('<HHHBB', 0, sector, 0, param, 0)
    c += struct.pack('<6f', 0, 0, 0, 10, 1, 10)
    c += i32(len(verts)) + i32(12) + b''.join(struct.pack('<3f', *v) for v in verts)
    c += i32(len(tris)) + i32(12) + b''.join(struct.pack('<6H', 0xFFFF, 0, a, b, d, 0) for a, b, d in tris)
    return block(b'CMSH', c)


def amc_quad(param, indices, chained=b''):
    c = i32(1) + i32(param) + i32(len(indices)) + i32(2) + b''.join(struct.pack('<H', i) for i in indices)
    c += struct.pack('<4f', 0.1, -0.1, -0.1, -0.1) + i32(1 if chained else 0) + chained
    return block(b'QUAD', c)


def amc(sector_names):
    ground = [(0, 0, 0), (10, 0, 0), (10, 0, 10), (0, 0, 10)]
    content = i32(100) + i32(1) + struct.pack('<6f', 0, -0.1, 0, 10, 0.1, 10) + i32(2)
    content += struct.pack('<9f', 0, -0.1, 0, 10, 0.1, 10, 10, 0.2, 10)
    content += amc_mesh(b'_unasigned_', 0, 0) + amc_mesh(b'_unasigned_', 0, 1)
    names = [b'_unasigned_'] + sector_names
    content += i32(len(names))
    for i, name in enumerate(names):
        filled = i == len(names) - 1
        content += amc_mesh(name, i, 2 + 2 * i, ground if filled else (), [(0, 1, 2), (0, 2, 3)] if filled else ())
        content += amc_mesh(name, i, 3 + 2 * i)
    last = 2 * len(names)
    content += i32(2) + i32(1) + struct.pack('<4f', 5, 10, 0.2, 0.1) + i32(2)
    content += amc_quad(last, [0, 1], amc_quad(0, [])) + amc_quad(last, [0, 1])
    content += i32(1) + amc_quad(last, [1])
    return block(b'AMC', content) + block(b'AMC', b'')


def amc_seeds():
    plain = amc([])
    write('collision_file', 'no_sectors', b'\0' + plain)
    two = amc([b'RoomA', b'RoomB'])
    write('collision_file', 'two_sectors', b'\1' + two)
    write('collision_file', 'sector_count_differs', b'\0' + two)
    write('collision_file', 'truncated', b'\1' + two[:len(two) - 30])
    write('collision_file', 'vertex_out_of_range', b'\0' + plain.replace(struct.pack('<6H', 0xFFFF, 0, 0, 1, 2, 0),
                                                                       struct.pack('<6H', 0xFFFF, 0, 0, 9, 2, 0)))
    write('collision_file', 'stale_cache_slot', b'\0' + plain.replace(
        struct.pack('<6H', 0xFFFF, 0, 0, 1, 2, 0) + struct.pack('<6H', 0xFFFF, 0, 0, 2, 3, 0),
        struct.pack('<6H', 0xFFFF, 0, 0, 9, 2, 0) + struct.pack('<6H', 0x7000, 0, 0, 2, 3, 0)))
    write('collision_file', 'huge_quad_count', b'\0' + plain.replace(i32(2) + i32(1) + struct.pack('<4f', 5, 10, 0.2, 0.1) + i32(2),
                                                                     i32(2) + i32(1) + struct.pack('<4f', 5, 10, 0.2, 0.1) + i32(0x7FFFFFFF)))


# The lit map file: materials by id, lightmap pages by texture name, lists.
def ltex_list(fmt, fvf, size, count, lightmap):
    vertices = b''
    for i in range(count):
        v = f32s(i, 0, i % 2) + u32(0xFFFFFF)
        v += u32(0) + f32s(0, 0) if not lightmap else f32s(0, 0, 0.5, 0.5)
        vertices += v
    return block(b'LFVF', i32(1) + i32(fmt) + u32(fvf) + i32(size) + i32(count) + vertices)


def emi_list(sector, sector_name, material_id, page_id, indices, vertices, version=105):
    lightmap = page_id != 0
    body = i32(0 if lightmap else 1) + cstring(b'RoomA') + i32(sector)
    if version >= 105:
        body += cstring(sector_name)
    body += i32(material_id) + i32(page_id) + i32(len(indices) // 3) + struct.pack('<%dH' % len(indices), *indices)
    body += ltex_list(10, 0x242, 32, vertices, True) if lightmap else ltex_list(3, 0x1C2, 28, vertices, False)
    return block(b'TRI', body + block(b'LFVF', i32(1) + i32(0)))


def emi(version=105, lists=None, pages=True):
    body = i32(version) + i32(1) + i32(7) + material(b'stone', b'stone.bmp')
    if pages:
        body += i32(3) + cstring(b'm_lm1.tga') + (i32(1) + cstring(b'm_lm1b.tga') if version >= 104 else b'')
    body += i32(0)
    if lists is None:
        lists = [emi_list(-1, b'_noportals_', 7, 0, [0, 1, 2, 0, 2, 3], 4, version),
                 emi_list(0, b'RoomA', 7, 3 if pages else 0, [0, 1, 2], 3, version)]
    body += i32(len(lists)) + b''.join(lists)
    return block(b'EMI', body)


def emi_seeds():
    good = emi()
    write('map_file', 'two_lists', b'\1' + good)
    write('map_file', 'no_sectors', b'\0' + emi(lists=[emi_list(-1, b'_noportals_', 7, 0, [0, 1, 2], 3)]))
    write('map_file', 'version_103', b'\1' + emi(version=103))
    write('map_file', 'version_106', b'\1' + emi(version=106))
    write('map_file', 'truncated', b'\1' + good[:len(good) - 20])
    write('map_file', 'index_beyond_vertices', b'\1' + emi(lists=[emi_list(0, b'RoomA', 7, 3, [0, 1, 9], 3)]))
    write('map_file', 'unknown_material', b'\1' + emi(lists=[emi_list(0, b'RoomA', 8, 3, [0, 1, 2], 3)]))
    write('map_file', 'huge_list_count', b'\1' + good.replace(i32(2) + b'TRI', i32(0x7FFFFFFF) + b'TRI', 1))


# Animation files for a model: form byte (bit 0: a CM3 cache), the model's
# length in two bytes, the model, the animation.
def animation_seeds():
    import sys
    sys.path.insert(0, os.path.join(HERE, '..', 'tools', 'datagen'))
    from m3d_writer import AnimNode, anim_bytes

    def read(path):
        with open(os.path.join(DATA, path), 'rb') as f:
            return f.read()

    def seed(name, model, anim, form=0):
        write('animation_file', name, bytes([form]) + struct.pack('<H', len(model)) + model + anim)

    char, blob = read('Models/Chars/Sample/SampleChar.M3D'), read('Models/Misc/Blob.M3D')
    seed('walk', char, read('Models/Chars/Sample/SampleChar_walk.M3D'))
    seed('morph', blob, read('Models/Misc/Blob_morph.M3D'))
    still = [AnimNode('Blob', positions=[(0, 0, 0)] * 4)]
    seed('still_rate', blob, anim_bytes(still, 0, 4, 0))
    for name, v in (('visibility_huge', 8.4e6), ('visibility_nan', float('nan')), ('visibility_below', -3.0)):
        seed(name, blob, anim_bytes([AnimNode('Blob', visibility=[1.0, v, 0.5, 1.0])], 0, 4, 25))
    seed('cache_damaged', blob, b'CM3\0' + i32(40) + i32(6624760) + i32(0) + i32(0) + b'ANI\0' + i32(12) + i32(1), 1)


# The map's dummies: file byte (0 the .dum cache, 1 MoreDummies.ini), file.
def dummy_seeds():
    def record(name, values, props=None):
        r = i32(1) + cstring(name) + struct.pack('<6f', *values)
        if props is None:
            return r + i32(0)
        lines = b''.join(cstring(line) for line in props)
        return r + i32(1) + block(b'INI', i32(1) + i32(len(props)) + lines)

    def dum(records, count=None, version=1):
        body = i32(version) + i32(len(records) if count is None else count) + b''.join(records) + i32(0)
        return block(b'DUM', body)

    good = dum([record(b'DM_Start', (1, 2, 3, 0, 1.5, 0)), record(b'DM_Exit', (4, 5, 6, 0, 0, 0), [b'[Door]', b'Open = 1'])])
    write('world_dummies', 'dum_two', b'\0' + good)
    write('world_dummies', 'dum_count_differs', b'\0' + dum([record(b'DM_Start', (0, 0, 0, 0, 0, 0))], count=3))
    write('world_dummies', 'dum_version', b'\0' + dum([], version=2))
    write('world_dummies', 'dum_truncated', b'\0' + good[:len(good) - 9])
    write('world_dummies', 'dum_long_name', b'\0' + dum([record(b'D' * 300, (0, 0, 0, 0, 0, 0))]))
    write('world_dummies', 'more_dummies', b'\1' + b'[DM_Camera_01]\nPos = 250 150 500\nRot = 0 90 0\n[Extra]\n'
                                                   b'Pos = 1e39 nan -1\n[' + b'x' * 200 + b']\nRot = 1 2\n')


# engine.txt: commands over the work folder's crate and the dummy DM_Start.
def engine_command_seeds():
    write('engine_commands', 'commands', 'Load Box "crate.m3d" $DM_Start\nLoad Big "crate.m3d" (1, 2, -3) 2 false\n'
                                         'PivotPos Box Crate\nFUNDIR_NODOS Big\nEFEC_MALLA modelo Big\n'
                                         'PlayAnim Box idle 0\nAddAnim Box "crate.m3d"\n')
    write('engine_commands', 'mistakes', 'Bogus 12\nLoad Lost "none.m3d" (0,0,0)\nLoad Away "/etc/hosts" (0,0,0)\n'
                                         'Load Box "crate.m3d" $DM_Nowhere\nLoad Box "crate.m3d" (0,0,0) 1 yes\n'
                                         'PlayAnim Box idle 99\nEFEC_MALLA raro Box\n')
    write('engine_commands', 'error_limit', 'Load "\nEFEC_MALLA 7 8\n' * 15 + 'Load Late "crate.m3d" (0,0,0)\n')


# Level INI files: map, sky, fog, lightmaps, stencil shadows, flares, textures.
def level_ini_seeds():
    write('level_ini', 'sample', '[suelo]\nmodel_ambient = 255 245 230 0.9\n[mapa_sombras]\nusar = yes\ndlg = no\n'
                                 'calcular = no\n[cielo]\nruta_rel = Sky.m3d\npos_scale = 90\nrotation = 45\n'
                                 '[niebla]\nactiva = 1\nrango_ini = 0.2\nrango_fin = 0.9\ncolor = 10 20 30 1\n'
                                 '[texturas]\nruta1 = bmp\nextens1 = &U&D&N.dds\n')
    write('level_ini', 'outside', '[suelo]\nruta_m3d = /etc/hosts\n[cielo]\npath = ../../sky.m3d\n'
                                  '[texturas]\nruta1 = /etc\nruta2 = ..\nextens1 = /&N&E\n')
    write('level_ini', 'numbers', '[camara]\nforzar_clipNear = nan\nforzar_clipFar = -1e39\n[cielo]\n'
                                  'pos_scale = 1e30\nrotation = inf\n[flares]\ntam_def = -5\n')


# .txa timing files of a three-picture sequence.
def texture_animation_seeds():
    write('texture_animation', 'loop', '[anim]\nfps = 12\nciclo = 1\n')
    write('texture_animation', 'stop', '[anim]\nfps = 5\nciclo = -1\n')
    write('texture_animation', 'loop_beyond', '[anim]\nfps = 25\nciclo = 2147483647\n')
    write('texture_animation', 'fast', '[anim]\nfps = 1000\nciclo = 2\n')
    write('texture_animation', 'bad_rate', '[anim]\nfps = nan\nciclo = 0\n')


# Font tables over the work folder's three-glyph sheet.
def font_table_seeds():
    write('font_table', 'fonts', '[Terminal8]\ntexture = sheet.tga\nfirst = 65\nlast = 67\nbres = 320\n'
                                 '[Terminal8Fixed]\ntexture = sheet.tga\nfirst = 65\nlast = 67\nincx = 6\n'
                                 '[Horatio]\ntexture = sheet.tga\nfirst = 65\nlast = 67\nUnifont_Scale = 0.9 0.9\n')
    write('font_table', 'refused', '[Terminal8]\nfirst = 32\n[Horatio]\ntexture = sheet.tga\nfirst = 70\nlast = 60\n'
                                   '[BigNumbers]\ntexture = /etc/hosts\n[OlvexBig]\ntexture = sheet.tga\nbres = 0\n'
                                   '[OlvexMedium]\ntexture = missing.tga\n[HoratioSmall]\ntexture = sheet.tga\n'
                                   'first = 0\nlast = 255\n')


# Particle settings: the user properties' length in two bytes, the user
# properties, then model_particles.ini.
def particle_seeds():
    def seed(name, props, definitions):
        write('particle_settings', name, struct.pack('<H', len(props)) + props + definitions)
    seed('smoke', b'[Particles]\nType = Smoke\nScale = 2\nAlpha = 0.5',
         b'[Smoke]\nTexture = smoke.tga\nCount = 50\nLife = 2\n')
    seed('no_type', b'[Particles]\nScale = nan', b'')
    seed('long_type', b'[Particles]\nType = ' + b'S' * 100, b'[' + b'S' * 100 + b']\n')


# TXF float images: "TXF" 0x1A, version, width, height, extra count, 12 zero
# bytes, 16-byte texels, the extra bytes. The seed's first byte is the
# caller's extra size.
def txf(width, height, extra=b'', version=1, magic=b'TXF\x1a'):
    texels = b''.join(struct.pack('<4f', i, i * 0.5, -i, 1) for i in range(width * height))
    return magic + i32(version) + i32(width) + i32(height) + i32(len(extra)) + bytes(12) + texels + extra


def txf_seeds():
    good = txf(2, 1, b'computer')
    write('txf_file', 'with_extra', b'\x08' + good)
    write('txf_file', 'extra_unread', b'\x00' + good)
    write('txf_file', 'extra_count_differs', b'\x04' + good)
    write('txf_file', 'plain_3x2', b'\x00' + txf(3, 2))
    write('txf_file', 'truncated', b'\x00' + good[:40])
    write('txf_file', 'claim_empty', b'\x00')
    write('txf_file', 'version_2', b'\x00' + txf(1, 1, version=2))
    write('txf_file', 'wrong_magic', b'\x00' + txf(1, 1, magic=b'TXF\x1b'))
    write('txf_file', 'huge_size', b'\x00' + good.replace(i32(2) + i32(1), i32(1 << 15) + i32(1 << 14), 1))
    write('txf_file', 'negative_extra', b'\x08' + good.replace(i32(8), i32(-8), 1))


# Radiosity inputs: the first byte 0 for the normals table, 1 for an
# area-light file.
def radiosity_seeds():
    write('radiosity_files', 'normals', b'\x00# hemisphere\nrad_normales: 3\n0: 0 1 0\n1: 0 0 2 # comment\n2: 0 0 0\n')
    write('radiosity_files', 'normals_out_of_order', b'\x00rad_normales: 2\n1: 0 1 0\n0: 1 0 0\n')
    write('radiosity_files', 'normals_short_line', b'\x00rad_normales: 2\n0: 0 1\n1: 1 0 0\n')
    write('radiosity_files', 'normals_huge_count', b'\x00rad_normales: 2147483647\n0: 0 1 0\n')
    write('radiosity_files', 'normals_crlf', b'\x00rad_normales: 1\r\n0: 0 1 0\r\n')
    write('radiosity_files', 'lights', b'\x01[Lamp01]\nrgbi = 255 240 200 0.25\naten = 0 3000\nfalloff = 2\n[Plain]\n')
    write('radiosity_files', 'lights_bad_values', b'\x01[Zero]\nfalloff = 0\n[Neg]\nfalloff = -1\n'
          b'[Nan]\nrgbi = 1 2 3 nan\naten = inf 1\n[Long]\nrgbi = ' + b'9' * 300 + b'\n')


# Particle definitions: one type per section, with every kind of key.
def particle_type_seeds():
    valid = ('[Fire]\nParticles = 48\nBirthRate = 40\nLifeTime = 1.1\nSizeIni = 30\nSizeEnd = 8\n'
             'SizeLife = 0.5\nInitPosMin = -10 0 -10\nInitPosMax = 10 5 10\nInitVel = 0 60 0\n'
             'InitAcc = 0 20 0\nRotVar = 180\nColorRamp = yes\nColorRamp_01 = 255 255 200 0\n'
             'ColorRamp_09 = 40 10 10 255\nTexture = bmp/partic1.bmp\n'
             '[Sparks]\nSparks = yes\nSparkVelScale = 2\nBounce = yes\nInitVelMin = -30 80 -30\n'
             'InitVelMax = 30 160 30\n[Still]\nStatic = yes\nLocal = yes\nBirthRate = 10\nParticles = 8\n')
    write('particle_types', 'valid', valid)
    write('particle_types', 'bad_values', '[T]\nColorIni = red\nInitVel = 1 2\nParticles = 0\nAlphaDist = 5\n'
          'AdditiveAlpha = no\nLocalPos = yes\nBounce = yes\n[U]\nParticles = 100000\nBirthRate = -2147483648\n')
    write('particle_types', 'extremes', '[T]\nBirthRate = 2147483647\nLifeTime = 0\nSizeLife = 0\nScale = 1e38\n'
          'SizeVar = -5\nSpriteIni = 300\nSpriteEnd = 0\nSpriteRand = yes\nMultiSprite = yes\n'
          'Texture = missing.bmp\n[S]\nStatic = yes\nLocal = yes\nLifeTime = -4\nBirthRate = 3\n')
    write('particle_types', 'atlas', '[A]\nTexture = BMP/LensFlare.bmp\nMultiSprite = yes\nSpriteIni = 9\n'
          'SpriteEnd = 1\nSpriteRand = yes\nStatic = yes\nLocal = yes\nBirthRate = 5\n')
    write('particle_types', 'truncated', valid[:90])


def native_stream_seeds():
    """Records of the native-streams target: a selector (0 hook plug, 1 sonic
    explosion, 2 bee hit, 3 a frame, 4 on the character commands and kinds in
    the target's order, 34 on the killers, 40 on the money and small kinds), a
    length and the stream."""
    def record(selector, stream):
        return bytes([selector, len(stream)]) + stream

    def frames(n):
        return b''.join(bytes([3, 50]) for _ in range(n))
    name = lambda text: i32(len(text)) + text
    nan = struct.pack('<f', float('nan'))
    write('native_streams', 'plug', record(0, name(b'Ship') + i32(1)) + frames(6) + record(0, name(b'Ship') + i32(0)))
    write('native_streams', 'plug_bad_state', record(0, name(b'Ship') + i32(7)) + record(0, name(b'Ship') + i32(-2)))
    write('native_streams', 'plug_short', record(0, name(b'Ship') + b'\x01') + record(0, i32(400) + b'Ship'))
    write('native_streams', 'sonic', record(1, f32s(0, 0, -4000)) + frames(8))
    write('native_streams', 'sonic_bad', record(1, f32s(0, 0)) + record(1, f32s(0, 0, 1, 2)) +
          record(1, nan + f32s(0, 0)))
    write('native_streams', 'bee', record(2, name(b'Swarm') + f32s(0, 0, -3000)) + frames(5))
    write('native_streams', 'bee_bad', record(2, name(b'Swarm') + f32s(0, 0)) +
          record(2, name(b'Swarm') + f32s(0, float('inf'), 0)) + record(2, name(b'Nobody') + f32s(1, 2, 3, 4)))
    event = lambda who: name(who) + name(b'Event') + f32s(0.5)
    write('native_streams', 'dazed_and_talk', record(4, event(b'Human')) + record(5, event(b'Human')) + frames(3) +
          record(4, name(b'Human') + name(b'') + nan) + record(5, name(b'Ship') + name(b'') + f32s(1)))
    write('native_streams', 'nurse_swing', record(6, name(b'Nurse')) + record(10, event(b'Nurse')) +
          record(7, name(b'Nurse')) + record(8, event(b'Nurse')) + record(9, event(b'Nurse')) +
          record(11, event(b'Nurse')) + frames(4))
    write('native_streams', 'police_questioning', record(12, name(b'Police')) + record(13, event(b'Police')) +
          record(14, event(b'Police')) + record(15, event(b'Human')) + record(16, name(b'Police') + name(b'Human')) +
          record(17, event(b'Police')) + frames(6))
    write('native_streams', 'police_boss', record(18, name(b'Police')) + record(19, event(b'Police')) +
          record(20, event(b'Police')) + record(20, event(b'Ship')) + frames(4))
    write('native_streams', 'kinds_bad', record(21, name(b'Human')) + record(22, i32(200) + b'Human') +
          record(23, b'\x05') + record(24, name(b'x' * 140)) + record(16, name(b'Police')))
    beam = lambda who, pad, direction: name(who) + name(pad) + i32(direction)
    write('native_streams', 'teleport', record(28, beam(b'Human', b'Police', 2)) + frames(3) +
          record(28, beam(b'Nurse', b'Ship', 1)) + frames(4))
    write('native_streams', 'teleport_bad', record(28, beam(b'Human', b'Police', 3)) +
          record(28, beam(b'Ship', b'Police', 1)) + record(28, beam(b'Human', b'Nobody', 2)) +
          record(28, name(b'Human') + name(b'Police')) + record(28, beam(b'x' * 140, b'Police', 1)))
    alarm = lambda who: name(who) + name(b'') + i32(0)
    write('native_streams', 'embedded_switches', record(29, alarm(b'Gear')) + frames(4) + record(30, alarm(b'Gear')) +
          record(31, name(b'Meeting') + f32s(0.5) + i32(2)) + record(32, name(b'BossShield') + i32(1)) +
          record(33, b'') + frames(6) + record(32, name(b'BossShield') + i32(0)) + frames(2))
    write('native_streams', 'embedded_switches_bad', record(29, alarm(b'Human')) + record(29, alarm(b'')) +
          record(30, name(b'Nobody')) + record(31, name(b'BossShield') + f32s(1) + i32(1)) +
          record(31, name(b'Meeting') + nan + i32(1)) + record(32, name(b'Meeting') + i32(2)) +
          record(32, name(b'Gear') + i32(1)) + record(31, name(b'Meeting') + f32s(-3) + i32(-7)) + frames(3))
    named = lambda who, text: name(who) + name(text) + f32s(0.5)
    write('native_streams', 'killers', record(34, name(b'Human')) + record(35, named(b'Human', b'30,10')) +
          record(36, named(b'Human', b'Blow')) + record(37, named(b'Human', b'16')) + frames(5) +
          record(38, named(b'Human', b'0')) + record(39, named(b'Nurse', b'Hit')) + frames(8))
    write('native_streams', 'killers_bad', record(37, named(b'Human', b'17')) + record(37, named(b'Human', b'nan')) +
          record(35, named(b'Human', b'30,')) + record(38, named(b'Human', b'1e99')) +
          record(37, name(b'Human')) + record(36, name(b'Ship')) + frames(3))
    money = 40  # the first selector of the money and small kinds
    write('native_streams', 'money_kinds', record(money, event(b'Human')) + record(money + 1, event(b'Police')) +
          record(money + 2, name(b'Human')) + frames(2) + record(money + 2, name(b'Human')) +
          record(money + 3, event(b'Police')) + record(money + 4, event(b'Human')) +
          record(money + 5, name(b'Nurse') + name(b'Ship') + f32s(2)) + frames(6))
    write('native_streams', 'maintenance_bad', record(money + 5, name(b'Nurse') + name(b'Human') + f32s(2)) +
          record(money + 5, name(b'Nobody') + name(b'Ship') + f32s(2)) +
          record(money + 5, name(b'Nurse') + name(b'Ship') + nan) +
          record(money + 5, name(b'Nurse') + name(b'Ship') + f32s(-1)) +
          record(money + 5, name(b'Nurse') + name(b'Ship') + f32s(float('inf'))) +
          record(money + 5, name(b'Nurse') + name(b'Ship')) + record(money + 4, name(b'Ship')))


def ship_group_stream_seeds():
    """Records of the ship-group target: a selector (0 CTF friends, 1 CTF
    enemies, 2 deathmatch damage, 3 and 4 domination deaths, 5 a tick, 6 and 7
    police damage and death, 8 a junkyard defender's death, 9 traffic damage,
    10 hostile traffic's death), a length and the stream of names."""
    def record(selector, stream):
        return bytes([selector, len(stream)]) + stream
    name = lambda text: i32(len(text)) + text
    ticks = bytes([5, 0]) * 4
    write('ship_group_streams', 'hits', record(0, name(b'A0') + name(b'A1') + i32(30)) +
          record(1, name(b'B1') + name(b'A2') + i32(30)) + record(2, name(b'A2') + name(b'B2') + i32(5)) + ticks)
    write('ship_group_streams', 'deaths', ticks + record(3, name(b'A3') + name(b'B4')) +
          record(4, name(b'A4') + name(b'')) + ticks)
    write('ship_group_streams', 'bad_names', record(1, name(b'B' * 128) + name(b'A0')) + record(2, name(b'A2')) +
          record(3, i32(-5) + b'A3') + record(0, i32(200) + b'A0') + record(4, b'\x01') + ticks)
    write('ship_group_streams', 'outdoor', record(6, name(b'A5') + name(b'B8') + i32(10)) +
          record(7, name(b'B6') + name(b'A0')) + record(6, name(b'Nobody') + name(b'A5')) +
          record(8, name(b'A7') + name(b'')) + record(9, name(b'A8') + name(b'A0') + i32(50)) +
          record(10, name(b'A9') + name(b'B8')) + ticks)


def net_record_seeds():
    """Network records, the first byte choosing the reader: 0 object, 1 ship
    sent by a server, 2 ship sent by a client, 3 item, 4 missile."""
    def f3(x, y, z):
        return struct.pack('<3f', x, y, z)
    motion = bytes([0x7F]) + f3(100, 200, 300) + struct.pack('<3h', 16000, -8000, 3) + f3(500, 0, -40000) + \
        struct.pack('<3h', 2, -2, 32000)
    narrow = bytes([0x7E]) + f3(1, 2, 3) + struct.pack('<3b', 63, -63, 127) + struct.pack('<3h', 30000, 0, -5) + \
        struct.pack('<3b', 127, -127, 9)
    server = struct.pack('<HB', 0x40A8, 0x05) + f3(1500, -200, 40) + bytes([50]) + struct.pack('<HBB', 120, 2, 0x13) + \
        f3(10, 20, 30) + struct.pack('<BHHHB', 4, 7, 512, 0x0004, 120)
    client = struct.pack('<HBf', 0x0109, 1, 250.0)
    write('net_records', 'object_wide', b'\x00' + motion)
    write('net_records', 'object_narrow', b'\x00' + narrow)
    write('net_records', 'ship_from_server', b'\x01' + server + bytes([0x92]) + f3(5, 6, 7) + f3(1, 1, 1) + b'\x11')
    write('net_records', 'ship_from_client', b'\x02' + client + narrow)
    write('net_records', 'ship_cut_short', b'\x01' + server[:9])
    write('net_records', 'ship_bad_weapon', b'\x01' + server[:18] + b'\xFF' + server[19:] + narrow)
    write('net_records', 'item', b'\x03\x03' + f3(0, 50, 0))
    write('net_records', 'missile_active', b'\x04\x1F' + f3(10, 20, 30) + struct.pack('<3h', 100, 200, 0) +
          f3(0, 0, -30000) + struct.pack('<HBB', 612, 0x86, 25))
    write('net_records', 'missile_inactive', b'\x04\x9E' + f3(10, 20, 30) + struct.pack('<3b', 1, 2, 0) +
          struct.pack('<3h', 0, 0, -30000) + struct.pack('<H', 9))
    write('net_records', 'not_a_number', b'\x03\x02' + struct.pack('<I', 0x7FC00000) + f3(0, 0, 0)[:8])


def traffic_track_seeds():
    # Outdoor flag, subdivision step, dummy count, then per dummy its track and
    # point numbers, position, "info" flags and texts, radius and speed.
    def text(s):
        return bytes([len(s)]) + s.encode('cp1252')

    def dummy(t, n, x, y, z, props=1, loop=1, density='high', kind='heavy'):
        return (bytes([t, n]) + struct.pack('<fff', x, y, z) + bytes([props, loop]) + text(density) + text(kind)
                + bytes([0]) + struct.pack('<f', 0) + bytes([1]) + struct.pack('<f', 100))

    track = dummy(0, 0, 0, 0, 0) + dummy(0, 1, 40000, 0, 0) + dummy(0, 2, 40000, 0, 40000, kind='light')
    write('traffic_tracks', 'one_track', bytes([0]) + struct.pack('<f', 15000) + bytes([3]) + track)
    gaps = dummy(3, 0, 0, 0, 0, density='normal') + dummy(3, 1, 50, 50, 50) + dummy(3, 3, 9000, 0, 0)
    write('traffic_tracks', 'gaps_outdoor', bytes([1]) + struct.pack('<f', 1) + bytes([3]) + gaps + bytes([1])
          + struct.pack('<f', 500))
    odd = dummy(1, 0, float('nan'), 0, 0, props=0) + dummy(2, 0, 1e30, 0, 0, kind='Heavy')
    write('traffic_tracks', 'odd_dummies', bytes([0]) + struct.pack('<f', 0.001) + bytes([2]) + odd)
    # Indoors across the sectors 0 to 4, one point in no sector; then no map
    # top, the query, and the visible and seen sectors.
    rooms = (dummy(4, 0, -5000, 0, 0, loop=0, kind='light') + dummy(4, 1, 5000, 0, 0) + dummy(4, 2, 25000, 0, 0) +
             dummy(5, 0, 15000, 0, 0, loop=0, kind='heavy_light') + dummy(5, 1, 45000, 0, 0))
    write('traffic_tracks', 'indoor_sectors', bytes([0]) + struct.pack('<f', 15000) + bytes([5]) + rooms + bytes([0])
          + struct.pack('<fff', 0, 0, 0) + bytes([1, 0]) + struct.pack('<II', 0b10110, 0b00100))
    # Cuts of a segment whose x goes through zero between two tiny values
    # land on subnormal numbers.
    tiny = dummy(6, 0, 1e-37, 0, 0) + dummy(6, 1, -1e-37, 0, 40000)
    write('traffic_tracks', 'subnormal_cuts', bytes([0]) + struct.pack('<f', 1000) + bytes([2]) + tiny)


def compiled_module_seeds():
    # Each seed module compiled by this interpreter, then the same files cut
    # short, with another magic number, with a stream that is no code and with
    # a damaged stream.
    import importlib.util
    import marshal
    from CompiledModuleSeeds import MODULES
    header = importlib.util.MAGIC_NUMBER + bytes(12)
    for name, source in MODULES.items():
        compiled = header + marshal.dumps(compile(source, name + '.py', 'exec'))
        write('compiled_modules', name, compiled)
        write('compiled_modules', name + '_cut', compiled[:len(compiled) // 2])
        write('compiled_modules', name + '_damaged', damaged(compiled, len(compiled) // 3, 0x5b))
    write('compiled_modules', 'header_only', header)
    write('compiled_modules', 'other_magic', b'\x42\x0d\x0d\x0a' + bytes(12) + marshal.dumps(compile('x=1', 'x', 'exec')))
    write('compiled_modules', 'no_code', header + marshal.dumps(('a tuple', 1, 2.5)))
    write('compiled_modules', 'empty', b'')


def hostile_script_seeds():
    # Programs of steps for the frame under a hostile script (see
    # HostileScriptFuzz.cpp): calls by name with their arguments, calls queued
    # for the callbacks, hostile acts on the entity running a callback, native
    # callbacks by name, and frames.
    def text(s):
        return bytes([0, len(s)]) + s.encode('cp1252')

    def t(s):  # a value that is a text
        return bytes([4]) + text(s)

    def i(v):
        return bytes([1]) + i32(v)

    def f(v):
        return bytes([3, 128]) + struct.pack('<d', v)

    def call(function, *args, op=0):
        return bytes([op, 0, len(function)]) + function.encode() + bytes([len(args)]) + b''.join(args)

    def entity(part, name, *rest, op=0):
        # Entity.Get and Entity.Set take an attribute text, the methods none.
        head = t(name) if name is not None else bytes([10])
        extra = rest[1:] if part in ('Entity.Get', 'Entity.Set') else rest
        attribute = text(rest[0]) if part in ('Entity.Get', 'Entity.Set') else b''
        return (bytes([op, 0, len(part)]) + part.encode() + head + attribute + bytes([len(extra)]) +
                b''.join(extra))

    def native(name, *params):
        return bytes([6, 0, len(name)]) + name.encode() + bytes([len(params)]) + b''.join(params)

    def param_text(s):
        return bytes([0]) + text(s)

    def hostile(act, choice=0):
        # 0 delete, 1 regroup, 2 re-class, 3 re-model, 4 a logic state.
        return bytes([5, act, choice])

    def frames(count, hundredths=10):
        return bytes([9, count - 1, hundredths - 1])

    hostile_callback = bytes([9])  # a value: the hostile script's callback
    write('hostile_scripts', 'frames_only', frames(3, 5) + frames(3, 30))
    write('hostile_scripts', 'native_rewards', native('!TakeLife', param_text('ItemLife'), param_text('PlayerShip')) +
          native('!TakePart', param_text('ItemPart'), param_text('PlayerShip')) + frames(2))
    write('hostile_scripts', 'functionary_regroups_itself',
          call('Olvex.Set', t('OnFunctionaryStartsWorking'), t('FuzzHostile.Act')) + hostile(1, 1) +
          frames(3, 30) * 4)
    write('hostile_scripts', 'deleted_by_own_damage',
          entity('Entity.Set', 'BurningCrate', 'OnDamage', t('FuzzHostile.Act')) +
          entity('Entity.Set', 'BurningCrate', 'OnDeath', t('FuzzHostile.Act')) + hostile(0) + frames(3, 30) * 3)
    write('hostile_scripts', 'events_reclass_and_remodel',
          call('OAct.GetClass', t('SampleChar')) + call('OAct.GetAction', t('Walk')) +
          call('OAct.SetAct', t('EventFunc'), t('FuzzHostile.Act')) + hostile(2, 0) + hostile(3, 1) + frames(3, 30) * 2)
    write('hostile_scripts', 'scheduled_and_sphere_calls',
          call('Olvex.AddScheduledFunc', f(0.1), hostile_callback, bytes([11])) + hostile(0) +
          call('Olvex.SphereCall', f(0), f(0), f(0), f(5000), t('VWILR'), t('FuzzHostile.Act')) + frames(2, 20))
    write('hostile_scripts', 'entity_attributes',
          entity('Entity.Set', 'PlayerShip', 'Pos', bytes([7, 128]) + struct.pack('<ddd', 1e30, float('nan'), 0)) +
          entity('Entity.Set', 'Hero', 'Action', t('Nobody')) + entity('Entity.Get', 'PlayerShip', 'WeapList') +
          entity('Entity.SetFX', 'Hero', t('Sparks')) + entity('Entity.Del', 'FollowCam') + frames(2))
    write('hostile_scripts', 'server_messages',
          call('ONet.SendChatString', i(-1), t('hello')) + call('ONet.SendUsrString', i(256), t('x' * 40)) +
          call('ONet.GetBotName') + call('ONet.ServerChangeLevel', t('Levels/Menu')) + frames(2))
    write('hostile_scripts', 'weapons_and_ai',
          call('OWeap.InitWeap', i(3)) + call('OWeap.SetFWeap', i(1), t('Name'), t('Laser')) +
          call('OAI.SetStateChar', i(2), t('Hero'), t('PlayerShip'), f(1.0)) +
          call('OLogic.SetCharState', t('Nobody'), i(1), t('')) + frames(2))


def map_element_name_seeds():
    # A dummy name, then the lines of a node's user sections.
    write('map_element_names', 'lighting', b'DM_Element_FXLighting_1\n[Lighting]\nSizeMin = 10\n'
          b'GlowColor = 170 190 255 48\nAnmLoopReset = 1\n')
    write('map_element_names', 'bad_numbers', b'DM_Element_OrbitBoya1_27\n[FXFireDrop]\nScale = nan\n'
          b'Speed = 1e40\nArea = -inf\n')
    write('map_element_names', 'controller', b'DM_Element_MentalController_12\n[SmokeEmitter]\nVelMin = 1 2\n'
          b'VelMax = 1 2 3 4\n[FlashEmitter]\nSparksMin = 99999999999\nSparksMax = x\n')
    write('map_element_names', 'empty_kind', b'DM_Element_\n')


def embedded_fx_name_seeds():
    """Lines of the embedded-effect name target: a byte choosing the owner's
    model (0 sentinel, 1 coin, 2 pick-up, 3 crate, 4 meeting point, 5 mechanic,
    6 pipe mercenary, 7 battery, 8 treasure, 9 extra life, 10 intercom; the byte
    is taken modulo 11), then a model file name."""
    write('embedded_fx_names', 'known', b'\x00Sentinel.M3D\n\x01COIN1.M3D\n\x02vAim.m3d\n\x04MeetingPoint.m3d\n'
          b'\x02LIFE.m3d\n\x00Gear.M3D\n')
    write('embedded_fx_names', 'missing_nodes', b'\x03Coin1.m3d\n\x03Sentinel.M3D\n\x01DataPack.M3D\n'
          b'\x02Messenger.M3D\n\x03BossShield.M3D\n\x01Moto.M3D\n\x04Capsule.M3D\n\x00CrazyGambler.M3D\n')
    write('embedded_fx_names', 'near_names', b'\x02VAim.m3d\n\x01Models/Coin1.m3d\n\x00sentinel.m3d \n\x02\n'
          b'\x01' + b'x' * 300 + b'\n\x02aBOM.M3D\n\x02Dollar.m3d\n')
    write('embedded_fx_names', 'machines_and_prizes', b'\x05Rusty.M3D\n\x06mercenaryl.m3d\n\x07Battery.m3d\n'
          b'\x08TreasureA-Ext.m3d\n\x09ExtraLife.m3d\n\x15DTritusDesktop.m3d\n\x07Amplifier.m3d\n'
          b'\x05Conversor.m3d\n\x01DataCube.m3d\n\x00MercenaryA.M3D\n')


if __name__ == '__main__':
    pack_seeds()
    pack_build_seeds()
    block_seeds()
    ini_seeds()
    field_seeds()
    script_seeds()
    image_seeds()
    texture_file_seeds()
    shader_seeds()
    config_seeds()
    language_seeds()
    script_args_seeds()
    registry_seeds()
    sprite_table_seeds()
    video_seeds()
    savegame_seeds()
    wave_seeds()
    stream_seeds()
    scene_seeds()
    m3d_model_seeds()
    m3d_token_seeds()
    amc_seeds()
    emi_seeds()
    animation_seeds()
    dummy_seeds()
    engine_command_seeds()
    level_ini_seeds()
    texture_animation_seeds()
    font_table_seeds()
    particle_seeds()
    txf_seeds()
    radiosity_seeds()
    particle_type_seeds()
    net_record_seeds()
    native_stream_seeds()
    embedded_fx_name_seeds()
    ship_group_stream_seeds()
    traffic_track_seeds()
    map_element_name_seeds()
    compiled_module_seeds()
    hostile_script_seeds()
