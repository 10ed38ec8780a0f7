#!/usr/bin/env python3
"""Writes korvela.ico: the program's icon (blue rounded square with a white K) at the seven sizes
Windows asks for, each a 32-bit PNG image. Run it again only when the drawing changes."""
import math
import struct
import sys
import zlib

AZUL = (0x38, 0x71, 0xFA)
LADOS = (16, 24, 32, 48, 64, 128, 256)
# The K's three strokes, in fractions of the side (the same drawing as the Linux host's).
TRAZOS = (((0.34, 0.24), (0.34, 0.76)), ((0.36, 0.52), (0.68, 0.24)), ((0.46, 0.44), (0.70, 0.76)))
GROSOR = 0.14
RADIO = 0.22


def en_fondo(x, y):
    r = RADIO
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return 0 <= x <= 1 and 0 <= y <= 1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def en_trazo(x, y):
    for (ax, ay), (bx, by) in TRAZOS:
        dx, dy = bx - ax, by - ay
        largo = math.hypot(dx, dy)
        ux, uy = dx / largo, dy / largo
        # square caps: the stroke runs half its width past each end
        a = (x - ax) * ux + (y - ay) * uy
        n = -(x - ax) * uy + (y - ay) * ux
        if -GROSOR / 2 <= a <= largo + GROSOR / 2 and abs(n) <= GROSOR / 2:
            return True
    return False


def imagen(lado, muestras=4):
    filas = []
    for py in range(lado):
        fila = bytearray([0])
        for px in range(lado):
            fondo = blanco = 0
            for sy in range(muestras):
                for sx in range(muestras):
                    x = (px + (sx + 0.5) / muestras) / lado
                    y = (py + (sy + 0.5) / muestras) / lado
                    if en_fondo(x, y):
                        fondo += 1
                        if en_trazo(x, y):
                            blanco += 1
            total = muestras * muestras
            alfa = fondo / total
            if fondo:
                b = blanco / fondo
                color = [round(c * (1 - b) + 255 * b) for c in AZUL]
            else:
                color = [0, 0, 0]
            fila += bytes(color + [round(alfa * 255)])
        filas.append(bytes(fila))
    return png(lado, b"".join(filas))


def png(lado, crudo):
    def trozo(tipo, datos):
        return struct.pack(">I", len(datos)) + tipo + datos + struct.pack(">I", zlib.crc32(tipo + datos) & 0xFFFFFFFF)

    cabecera = struct.pack(">IIBBBBB", lado, lado, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", cabecera) + trozo(b"IDAT", zlib.compress(crudo, 9)) + trozo(b"IEND", b"")


def main(destino):
    imagenes = [imagen(l) for l in LADOS]
    salida = struct.pack("<HHH", 0, 1, len(LADOS))
    desplazamiento = 6 + 16 * len(LADOS)
    for lado, datos in zip(LADOS, imagenes):
        salida += struct.pack("<BBBBHHII", lado % 256, lado % 256, 0, 0, 1, 32, len(datos), desplazamiento)
        desplazamiento += len(datos)
    salida += b"".join(imagenes)
    with open(destino, "wb") as f:
        f.write(salida)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "korvela.ico")
