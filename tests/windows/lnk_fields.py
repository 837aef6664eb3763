#!/usr/bin/env python3
# lnk_fields.py FILE.lnk: prints the target's path and the working folder of a Windows
# shortcut, one a line ("destino: ...", "carpeta: ..."), read from the file's own structure (the
# link information's local path and the string data's working folder).
import struct
import sys

data = open(sys.argv[1], "rb").read()
if struct.unpack_from("<I", data, 0)[0] != 0x4C:
    sys.exit("no es un acceso directo")
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # HasLinkTargetIDList
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:  # HasLinkInfo
    size, header, info_flags, _, base = struct.unpack_from("<IIIII", data, at)[:5]
    if info_flags & 0x1:
        if header >= 0x24:  # the Unicode local path
            wide = struct.unpack_from("<I", data, at + 0x1C)[0]
            end = data.index(b"\0\0", at + wide)
            while (end - at - wide) % 2:
                end = data.index(b"\0\0", end + 1)
            target = data[at + wide:end + 1].decode("utf-16-le").rstrip("\0")
        else:
            target = data[at + base:data.index(b"\0", at + base)].decode("cp1252")
    at += size
unicode = flags & 0x80
strings = []
for bit in (0x4, 0x8, 0x10, 0x20, 0x40):  # name, relative path, working folder, arguments, icon
    if not flags & bit:
        strings.append(None)
        continue
    count = struct.unpack_from("<H", data, at)[0]
    at += 2
    length = count * 2 if unicode else count
    raw = data[at:at + length]
    strings.append(raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0"))
    at += length
print("destino: " + target)
print("carpeta: " + (strings[2] or ""))
