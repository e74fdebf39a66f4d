#!/usr/bin/env python3
"""compare.py A.png B.png LIMIT: the mean difference per colour channel of two
same-sized 8-bit PNG screenshots (0..255); exits 1 when any channel's mean is LIMIT
or more, or when the images differ in size."""
import struct
import sys
import zlib


def load(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'compare: {path} is not a PNG')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit(f'compare: {path}: only 8-bit RGB or RGBA PNGs without interlacing')
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def main():
    a_path, b_path, limit = sys.argv[1], sys.argv[2], float(sys.argv[3])
    wa, ha, ca, a = load(a_path)
    wb, hb, cb, b = load(b_path)
    if (wa, ha) != (wb, hb):
        print(f'compare: {a_path} is {wa}x{ha}, {b_path} is {wb}x{hb}')
        return 1
    sums = [0, 0, 0]
    for ra, rb in zip(a, b):
        for x in range(wa):
            for k in range(3):
                sums[k] += abs(ra[x * ca + k] - rb[x * cb + k])
    means = [s / (wa * ha) for s in sums]
    print('compare: mean colour difference per channel (r, g, b): ' + ', '.join(f'{m:.2f}' for m in means) +
          f' (limit {limit:g})')
    return 0 if all(m < limit for m in means) else 1


if __name__ == '__main__':
    sys.exit(main())
