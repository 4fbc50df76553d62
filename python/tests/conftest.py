"""Fixtures made in code, and tavrel-cli (TAVREL_CLI) whose bytes the
package's must equal."""
import os
import struct
import subprocess

import pytest

PALETTE_ENTRIES = 256
FIXED_SIZE = (48, 96)


class TilForm:
    """One of the four forms a TIL file takes, and tavrel-cli's options for it."""

    def __init__(self, packed, fixed):
        self.packed, self.fixed = packed, fixed
        self.cli_options = (["--no-compress"] if not packed else []) + (["--fixed"] if fixed else [])

    def __repr__(self):
        return ("packed" if self.packed else "raw") + ("-fixed" if self.fixed else "-ordinary")


TIL_FORMS = [TilForm(packed, fixed) for fixed in (False, True) for packed in (True, False)]


def rgb_palette():
    """256 distinct colours, red, green, blue each."""
    return bytes(value for entry in range(PALETTE_ENTRIES)
                 for value in (entry, (entry * 7) % 256, 255 - entry))


def sprite_frame(size, frame):
    """Index 0 around a shape that moves from frame to frame, as sprites are."""
    width, height = size
    pixels = bytearray(width * height)
    for y in range(height // 4, height * 3 // 4):
        for x in range(frame * 3, min(width, width // 2 + frame * 3)):
            pixels[y * width + x] = 1 + (x * 5 + y * 3 + frame) % 200
    return bytes(pixels)


def standard_bmp(pixels, size, palette):
    """The 8-bit BMP file tavrel writes: canonical headers, padded rows bottom-up."""
    width, height = size
    stride = (width + 3) // 4 * 4
    rows = b"".join(pixels[y * width:(y + 1) * width].ljust(stride, b"\0")
                    for y in reversed(range(height)))
    library_palette = b"".join(bytes((palette[k + 2], palette[k + 1], palette[k], 0))
                               for k in range(0, len(palette), 3))
    offset = 14 + 40 + len(library_palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 0, 0,
                       PALETTE_ENTRIES, PALETTE_ENTRIES)
    return (b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info
            + library_palette + rows)


class Cli:
    def __init__(self, program):
        self.program = program

    def run(self, folder, *args):
        """tavrel-cli answering yes, without progress, in `folder`."""
        result = subprocess.run([self.program, "-y", "-q", *map(str, args)], cwd=folder,
                                capture_output=True, text=True)
        assert result.returncode == 0, result.stderr
        return result.stdout

    def bmh(self, folder, name, pixels, size, palette):
        """The BMH file tavrel-cli makes of the picture, as bytes."""
        (folder / f"{name}.bmp").write_bytes(standard_bmp(pixels, size, palette))
        self.run(folder, f"{name}.bmp")
        return (folder / f"{name}.bmh").read_bytes()

    def til(self, folder, name, frames, size, palette, form):
        """The TIL file tavrel-cli makes of a frame folder, as bytes."""
        (folder / name).mkdir()
        for k, pixels in enumerate(frames):
            (folder / name / f"{k:02}.bmp").write_bytes(standard_bmp(pixels, size, palette))
        self.run(folder, "--til", *form.cli_options, name)
        return (folder / f"{name}.til").read_bytes()


@pytest.fixture
def cli():
    return Cli(os.environ["TAVREL_CLI"])
