"""tavrel.pillow: BMH and TIL files through Pillow give tavrel-cli's bytes,
and the README's GIF and PNG examples keep every pixel."""
import os
import subprocess

import pytest
from PIL import Image, ImageDraw

import tavrel
import tavrel.pillow  # noqa: F401 (registers the formats)
from conftest import FIXED_SIZE, TIL_FORMS, rgb_palette, sprite_frame

HERO_SIZE = (13, 7)


def p_image(pixels, size, palette):
    image = Image.frombytes("P", size, pixels)
    image.putpalette(palette)
    return image


def test_a_bmh_opens_as_a_palette_image_and_saves_the_bytes_of_the_cli(tmp_path, cli):
    pixels, palette = sprite_frame(HERO_SIZE, 1), rgb_palette()
    cli_bmh = cli.bmh(tmp_path, "hero", pixels, HERO_SIZE, palette)

    with Image.open(tmp_path / "hero.bmh") as image:
        assert (image.format, image.mode, image.size) == ("BMH", "P", HERO_SIZE)
        assert (image.tobytes(), bytes(image.getpalette())) == (pixels, palette)
        assert getattr(image, "n_frames", 1) == 1
        image.save(tmp_path / "saved.bmh")
    assert (tmp_path / "saved.bmh").read_bytes() == cli_bmh


@pytest.mark.parametrize("form", TIL_FORMS, ids=repr)
def test_a_til_opens_as_frames_and_saves_the_bytes_of_the_cli(tmp_path, cli, form):
    frames, palette = [sprite_frame(FIXED_SIZE, k) for k in range(3)], rgb_palette()
    cli_til = cli.til(tmp_path, "walk", frames, FIXED_SIZE, palette, form)

    with Image.open(tmp_path / "walk.til") as image:
        assert (image.format, image.mode, image.size) == ("TIL", "P", FIXED_SIZE)
        assert (image.n_frames, image.is_animated, image.info["transparency"]) == (3, True, 0)
        for k in (2, 0, 1):
            image.seek(k)
            assert image.tell() == k
            assert image.tobytes() == frames[k]
        with pytest.raises(EOFError):
            image.seek(3)

        image.seek(0)
        image.save(tmp_path / "all.til", save_all=True, compress=form.packed, fixed=form.fixed)
    assert (tmp_path / "all.til").read_bytes() == cli_til

    first, *others = [p_image(pixels, FIXED_SIZE, palette) for pixels in frames]
    first.save(tmp_path / "appended.til", save_all=True, append_images=others,
               compress=form.packed, fixed=form.fixed)
    assert (tmp_path / "appended.til").read_bytes() == cli_til


def rgba_frames(image):
    frames = []
    for k in range(getattr(image, "n_frames", 1)):
        image.seek(k)
        frames.append(image.convert("RGBA"))
    return frames


def visible(rgba):
    """What shows: every transparent pixel alike, whatever its colour."""
    return [pixel if pixel[3] else (0, 0, 0, 0) for pixel in rgba.getdata()]


def shown_gif_frames(path):
    """The GIF's frames as a viewer shows them, each drawn over what the one
    before left (ImageMagick's coalesce: Pillow 9's reader fills a cleared
    area with an opaque colour where a frame has no transparent pixel)."""
    environment = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    subprocess.run(["convert", path, "-coalesce", path.with_name("shown-%d.png")], check=True,
                   env=environment)
    count = len(list(path.parent.glob("shown-*.png")))
    return [Image.open(path.with_name(f"shown-{k}.png")).convert("RGBA") for k in range(count)]


def test_a_til_becomes_an_animated_gif_of_its_frames(tmp_path, cli):
    frames = [sprite_frame(FIXED_SIZE, k) for k in range(4)]
    cli.til(tmp_path, "walk", frames, FIXED_SIZE, rgb_palette(), TIL_FORMS[0])

    Image.open(tmp_path / "walk.til").save(tmp_path / "walk.gif", save_all=True)

    with Image.open(tmp_path / "walk.til") as til, Image.open(tmp_path / "walk.gif") as gif:
        assert gif.n_frames == len(frames)
        wanted = rgba_frames(til)
    shown = shown_gif_frames(tmp_path / "walk.gif")
    assert [visible(frame) for frame in shown] == [visible(frame) for frame in wanted]
    assert visible(wanted[0])[0] == (0, 0, 0, 0)  # index 0 is transparent


def test_a_png_converted_to_palette_becomes_a_bmh_of_its_pixels(tmp_path):
    # Colours of the web palette convert("P") maps onto, so every pixel is kept.
    png = Image.new("RGB", (40, 30), (0, 51, 102))
    ImageDraw.Draw(png).ellipse((5, 3, 30, 25), fill=(255, 204, 0))
    ImageDraw.Draw(png).rectangle((20, 10, 38, 28), fill=(153, 0, 255))
    png.save(tmp_path / "hero.png")

    Image.open(tmp_path / "hero.png").convert("P").save(tmp_path / "hero.bmh")

    picture = tavrel.open(tmp_path / "hero.bmh")
    converted = Image.open(tmp_path / "hero.png").convert("P")
    assert picture.frames == [converted.tobytes()]
    with Image.open(tmp_path / "hero.bmh") as bmh:
        assert list(bmh.convert("RGB").getdata()) == list(png.getdata())


def test_a_short_palette_is_padded(tmp_path):
    four_colours = bytes((0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255))
    image = p_image(bytes(k % 4 for k in range(12)), (4, 3), four_colours)
    assert len(image.getpalette()) == len(four_colours)
    image.save(tmp_path / "short.bmh")
    assert tavrel.open(tmp_path / "short.bmh").palette == four_colours.ljust(768, b"\0")


@pytest.mark.parametrize("mode", ["RGB", "RGBA", "L", "1"])
def test_an_image_of_another_mode_is_refused_naming_convert(tmp_path, mode):
    for name in ("hero.bmh", "walk.til"):
        with pytest.raises(ValueError, match=r'convert\("P"\)'):
            Image.new(mode, (4, 3)).save(tmp_path / name)
    assert list(tmp_path.iterdir()) == []


def test_frames_of_another_palette_or_size_are_refused(tmp_path):
    first = p_image(bytes(12), (4, 3), rgb_palette())
    other_palette = p_image(bytes(12), (4, 3), rgb_palette()[::-1])
    other_size = p_image(bytes(10), (5, 2), rgb_palette())
    for other in (other_palette, other_size):
        with pytest.raises(ValueError, match="one"):
            first.save(tmp_path / "walk.til", save_all=True, append_images=[other])
    assert list(tmp_path.iterdir()) == []


def test_damaged_files_raise_the_error_of_tavrel(tmp_path, cli):
    bmh = cli.bmh(tmp_path, "hero", sprite_frame(HERO_SIZE, 0), HERO_SIZE, rgb_palette())
    til = cli.til(tmp_path, "walk", [sprite_frame(FIXED_SIZE, 0)], FIXED_SIZE, rgb_palette(),
                  TIL_FORMS[0])
    for name, content in (("cut.bmh", bmh[:len(bmh) // 2]), ("cut.til", til[:len(til) // 2])):
        (tmp_path / name).write_bytes(content)
        with pytest.raises(tavrel.DamagedFileError):
            Image.open(tmp_path / name)
