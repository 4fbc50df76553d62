"""BMH and TIL images, and the 256-colour BMP files they come from.

    picture = tavrel.open("walk.til")
    frame = numpy.frombuffer(picture.frames[0], numpy.uint8).reshape(picture.size[::-1])
    tavrel.save_bmh("hero.bmh", pixels, (width, height), palette)

Pixels are palette indices, one byte each, rows from the top down; a palette
is 768 bytes, red, green and blue for each of 256 entries. Failures raise
tavrel.Error: DamagedFileError (a ValueError) for a file that is not sound,
ImageError (a ValueError) for pixels a format cannot hold, FileAccessError
(an OSError) for a file that cannot be read or written.

`import tavrel.pillow` makes BMH and TIL files Pillow formats.
"""
import json
import os
from dataclasses import dataclass

from . import _tavrel
from ._tavrel import DamagedFileError, Error, FileAccessError, ImageError

__all__ = [
    "DamagedFileError", "Error", "FileAccessError", "ImageError", "Picture", "Summary",
    "convert", "encode_bmh", "encode_til", "info", "open", "save_bmh", "save_til",
]

_HINTS = {
    None: _tavrel.KIND_UNKNOWN,
    "bmp": _tavrel.KIND_BMP,
    "bmh": _tavrel.KIND_BMH,
    "til": _tavrel.KIND_TIL,
}


@dataclass(frozen=True)
class Picture:
    """A BMP, BMH or TIL file, read and checked whole.

    kind is "bmp", "bmh" or "til"; variant "ordinary" or "fixed" for a TIL
    file, else None; packed whether its data is an HF block (a BMH file always
    is). Each of frames is width * height bytes; in a TIL frame index 0 is
    "nothing here".
    """

    kind: str
    variant: str | None
    packed: bool
    size: tuple[int, int]
    palette: bytes
    frames: list[bytes]


@dataclass(frozen=True)
class Summary:
    """What became of a batch's paths, and the messages it gave."""

    converted: int
    declined: int
    refused: int
    skipped: int
    messages: list[str]


def open(source, kind=None):
    """Opens a BMP, BMH or TIL file given as a path or as its bytes.

    kind ("bmp", "bmh", "til") says what the file is where its content
    cannot: a packed fixed-frame TIL file without its ".til" name, or a raw
    one in memory.
    """
    hint = _HINTS[kind]
    if isinstance(source, (str, os.PathLike)):
        return Picture(*_tavrel.open_file(source, hint))
    return Picture(*_tavrel.open_memory(source, hint))


def save_bmh(path, pixels, size, palette, overwrite=False):
    """Writes one picture as a BMH file."""
    _tavrel.write_bmh(os.fspath(path), pixels, tuple(size), palette, overwrite)


def save_til(path, frames, size, palette, packed=True, fixed=False, overwrite=False):
    """Writes frames of one size and one palette as a TIL file; fixed is
    the fixed-frame variant (48 x 96 frames, no header, no palette)."""
    _tavrel.write_til(os.fspath(path), list(frames), tuple(size), palette, packed, fixed,
                      overwrite)


def encode_bmh(pixels, size, palette):
    """The bytes save_bmh writes."""
    return _tavrel.write_bmh(None, pixels, tuple(size), palette, False)


def encode_til(frames, size, palette, packed=True, fixed=False):
    """The bytes save_til writes."""
    return _tavrel.write_til(None, list(frames), tuple(size), palette, packed, fixed, False)


def info(path):
    """What `tavrel-cli info --json` says of the file, as a dict."""
    return json.loads(_tavrel.describe_file(path))


def convert(paths, til=False, packed=True, fixed=False, overwrite=False):
    """Converts files and folders beside themselves, as tavrel-cli does:
    a BMP to BMH, a BMH to BMP, a TIL file to its frame folder, and with
    til=True a frame folder (or a BMP in it) to a TIL file. A path that fails
    is told in the summary's messages; the others still convert."""
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    jobs = os.cpu_count() or 1
    return Summary(*_tavrel.convert(list(paths), til, packed, fixed, overwrite, jobs))
