"""BMH and TIL as Pillow formats: `import tavrel.pillow`, then

    Image.open("walk.til").save("walk.gif", save_all=True)
    Image.open("hero.png").convert("P").save("hero.bmh")

A BMH file opens as one "P" image, a TIL file as one "P" frame per picture
(seek, tell, n_frames), its index 0 transparent as tavrel's preview shows it.
Saving takes "P" images alone; a TIL file takes save_all=True with
append_images, and the options compress (default True) and fixed (the
fixed-frame variant, 48 x 96 frames).
"""
import os

from PIL import Image, ImageFile, ImagePalette

from . import encode_bmh, encode_til, open as open_picture

BMH_FORMAT = "BMH"
TIL_FORMAT = "TIL"
BMH_EXTENSION = ".bmh"
TIL_EXTENSION = ".til"
# Where a BMH file (an HF block) and an ordinary TIL file show what they are;
# a fixed-frame TIL file shows nothing, and only its name tells.
HF_MAGIC = b"HF\0\0"
HF_MAGIC_OFFSET = 8
TIL_SIGNATURE = b"it\0\0"
TIL_SIGNATURE_OFFSET = 4
# What a TIL frame's index 0 means: nothing drawn there.
TIL_NOTHING_INDEX = 0
# The frame's area cleared before the next frame is drawn, as GIF says it.
GIF_RESTORE_BACKGROUND = 2
PALETTE_SIZE = 768


def _named_til(filename, fp):
    name = filename or getattr(fp, "name", "")
    return isinstance(name, str) and name.lower().endswith(TIL_EXTENSION)


class _TavrelImageFile(ImageFile.ImageFile):
    """A picture read whole through tavrel; each frame's indices are copied
    into Pillow's image at once when it loads."""

    _kind = None

    def _read_picture(self):
        self.fp.seek(0)
        self._picture = open_picture(self.fp.read(), self._kind)
        self._frame = 0
        self._loaded_frame = None
        self.mode = "P"
        self._size = self._picture.size
        self.palette = ImagePalette.raw("RGB", self._picture.palette)
        # Nothing for ImageFile.load to read: load() below draws the frame.
        self.tile = []

    @property
    def n_frames(self):
        return len(self._picture.frames)

    @property
    def is_animated(self):
        return self.n_frames > 1

    def seek(self, frame):
        if not self._seek_check(frame):
            return
        self._frame = frame

    def tell(self):
        return self._frame

    def load(self):
        if self._loaded_frame != self._frame:
            self.im = Image.core.new(self.mode, self.size)
            self.frombytes(self._picture.frames[self._frame])
            self.palette.dirty = 1
            self._loaded_frame = self._frame
        return Image.Image.load(self)


class BmhImageFile(_TavrelImageFile):
    format = BMH_FORMAT
    format_description = "tavrel BMH image"
    _kind = "bmh"

    def _open(self):
        # A packed fixed-frame TIL file starts as a BMH file does; its name tells.
        if _named_til(self.filename, self.fp):
            raise SyntaxError("a TIL file by its name")
        self._read_picture()


class TilImageFile(_TavrelImageFile):
    format = TIL_FORMAT
    format_description = "tavrel TIL sprite frames"
    _kind = "til"

    def _open(self):
        if not _shows(self.fp.read(16), TIL_SIGNATURE, TIL_SIGNATURE_OFFSET) and not _named_til(
                self.filename, self.fp):
            raise SyntaxError("not a TIL file")
        self._read_picture()
        self.info["transparency"] = TIL_NOTHING_INDEX
        # Each frame is a whole picture: one shown after another replaces it.
        self.info["disposal"] = GIF_RESTORE_BACKGROUND


def _shows(prefix, mark, offset):
    return prefix[offset:offset + len(mark)] == mark


def _accept_bmh(prefix):
    return _shows(prefix, HF_MAGIC, HF_MAGIC_OFFSET)


# ---- Saving ----------------------------------------------------------------


def _indices_and_palette(im):
    if im.mode != "P":
        raise ValueError(
            f'BMH and TIL files hold palette images ("P"), not "{im.mode}": '
            'save im.convert("P") instead')
    im.load()
    palette = im.getpalette("RGB") or []
    return im.tobytes(), bytes(palette).ljust(PALETTE_SIZE, b"\0")


def _save_bmh(im, fp, filename):
    pixels, palette = _indices_and_palette(im)
    fp.write(encode_bmh(pixels, im.size, palette))


def _own_frames(im, every_frame):
    if not every_frame:
        return [_indices_and_palette(im)]
    current = im.tell()
    frames = []
    for frame in range(getattr(im, "n_frames", 1)):
        im.seek(frame)
        frames.append(_indices_and_palette(im))
    im.seek(current)
    return frames


def _til_frames(im, every_frame):
    """The frames to save: `im`'s (all of them with save_all), then those of
    append_images; all of one size and one palette."""
    appended = im.encoderinfo.get("append_images", []) if every_frame else []
    first = _own_frames(im, every_frame)
    others = [_indices_and_palette(other) for other in appended]
    sizes = {im.size} | {other.size for other in appended}
    if len(sizes) > 1:
        raise ValueError(f"a TIL file's frames are all one size, not {sorted(sizes)}")
    palette = first[0][1]
    if any(other != palette for _, other in first + others):
        raise ValueError("a TIL file's frames share one palette: give every frame the first "
                         "one's, e.g. frame.quantize(palette=first)")
    return [pixels for pixels, _ in first + others], palette


def _write_til(im, fp, every_frame):
    frames, palette = _til_frames(im, every_frame)
    fp.write(encode_til(frames, im.size, palette,
                        packed=im.encoderinfo.get("compress", True),
                        fixed=im.encoderinfo.get("fixed", False)))


def _save_til(im, fp, filename):
    _write_til(im, fp, every_frame=False)


def _save_til_all(im, fp, filename):
    _write_til(im, fp, every_frame=True)


Image.register_open(BMH_FORMAT, BmhImageFile, _accept_bmh)
Image.register_save(BMH_FORMAT, _save_bmh)
Image.register_extension(BMH_FORMAT, BMH_EXTENSION)

Image.register_open(TIL_FORMAT, TilImageFile)
Image.register_save(TIL_FORMAT, _save_til)
Image.register_save_all(TIL_FORMAT, _save_til_all)
Image.register_extension(TIL_FORMAT, TIL_EXTENSION)
