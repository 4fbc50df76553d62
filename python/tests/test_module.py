"""import tavrel: the bytes tavrel-cli writes, pictures numpy views, and an
error of the right kind with nothing written for each way a file is wrong."""
import json
import subprocess

import numpy
import pytest

import tavrel
from conftest import FIXED_SIZE, TIL_FORMS, rgb_palette, sprite_frame, standard_bmp

HERO_SIZE = (13, 7)


def test_bmh_opens_into_numpy_and_saves_the_bytes_of_the_cli(tmp_path, cli):
    pixels, palette = sprite_frame(HERO_SIZE, 1), rgb_palette()
    cli_bmh = cli.bmh(tmp_path, "hero", pixels, HERO_SIZE, palette)

    for source in (tmp_path / "hero.bmh", str(tmp_path / "hero.bmh"), cli_bmh):
        picture = tavrel.open(source)
        assert (picture.kind, picture.variant, picture.packed) == ("bmh", None, True)
        assert (picture.size, picture.palette, picture.frames) == (HERO_SIZE, palette, [pixels])

    frame = picture.frames[0]
    flat = numpy.frombuffer(frame, numpy.uint8)
    assert flat.base is frame  # a view of the frame's bytes, not a copy
    view = flat.reshape(HERO_SIZE[1], HERO_SIZE[0])
    assert view[2, 4] == pixels[2 * HERO_SIZE[0] + 4]

    tavrel.save_bmh(tmp_path / "saved.bmh", view, picture.size, picture.palette)
    assert (tmp_path / "saved.bmh").read_bytes() == cli_bmh
    assert tavrel.encode_bmh(bytearray(pixels), HERO_SIZE, palette) == cli_bmh


@pytest.mark.parametrize("form", TIL_FORMS, ids=repr)
def test_til_opens_and_saves_the_bytes_of_the_cli_in_each_form(tmp_path, cli, form):
    frames, palette = [sprite_frame(FIXED_SIZE, k) for k in range(3)], rgb_palette()
    cli_til = cli.til(tmp_path, "walk", frames, FIXED_SIZE, palette, form)

    picture = tavrel.open(tmp_path / "walk.til")
    assert picture.kind == "til"
    assert picture.variant == ("fixed" if form.fixed else "ordinary")
    assert (picture.packed, picture.size, picture.frames) == (form.packed, FIXED_SIZE, frames)
    if not form.fixed:
        assert picture.palette == palette

    tavrel.save_til(tmp_path / "saved.til", picture.frames, picture.size, palette,
                    packed=form.packed, fixed=form.fixed)
    assert (tmp_path / "saved.til").read_bytes() == cli_til
    numpy_frames = numpy.stack([numpy.frombuffer(f, numpy.uint8) for f in frames])
    assert tavrel.encode_til(numpy_frames, FIXED_SIZE, palette, form.packed, form.fixed) == cli_til


def test_a_fixed_frame_til_in_memory_opens_when_named_a_til(tmp_path, cli):
    frames = [sprite_frame(FIXED_SIZE, k) for k in range(2)]
    cli_til = cli.til(tmp_path, "walk", frames, FIXED_SIZE, rgb_palette(), TIL_FORMS[3])
    assert tavrel.open(cli_til, kind="til").frames == frames


def test_info_is_what_the_cli_prints(tmp_path, cli):
    cli.bmh(tmp_path, "hero", sprite_frame(HERO_SIZE, 0), HERO_SIZE, rgb_palette())
    (tmp_path / "cut.bmh").write_bytes((tmp_path / "hero.bmh").read_bytes()[:-9])
    for name in ("hero.bmh", "hero.bmp", "cut.bmh"):
        path = str(tmp_path / name)
        printed = subprocess.run([cli.program, "info", "--json", path],
                                 capture_output=True, text=True).stdout
        assert tavrel.info(tmp_path / name) == json.loads(printed), name


def test_convert_runs_a_batch_as_the_cli_does(tmp_path, cli):
    pixels, palette = sprite_frame(HERO_SIZE, 2), rgb_palette()
    cli_bmh = cli.bmh(tmp_path, "hero", pixels, HERO_SIZE, palette)
    (tmp_path / "mine").mkdir()
    (tmp_path / "mine" / "hero.bmp").write_bytes(standard_bmp(pixels, HERO_SIZE, palette))
    (tmp_path / "mine" / "cut.bmp").write_bytes(standard_bmp(pixels, HERO_SIZE, palette)[:100])

    summary = tavrel.convert([tmp_path / "mine" / "hero.bmp", tmp_path / "mine" / "cut.bmp",
                              tmp_path / "mine" / "absent.bmp"])
    assert (summary.converted, summary.declined, summary.refused, summary.skipped) == (1, 0, 1, 1)
    assert (tmp_path / "mine" / "hero.bmh").read_bytes() == cli_bmh
    assert not (tmp_path / "mine" / "cut.bmh").exists()
    assert any(str(tmp_path / "mine" / "cut.bmp") in message for message in summary.messages)

    (tmp_path / "mine" / "hero.bmh").write_bytes(b"kept")
    assert tavrel.convert(tmp_path / "mine" / "hero.bmp").declined == 1
    assert (tmp_path / "mine" / "hero.bmh").read_bytes() == b"kept"
    assert tavrel.convert(tmp_path / "mine" / "hero.bmp", overwrite=True).converted == 1
    assert (tmp_path / "mine" / "hero.bmh").read_bytes() == cli_bmh


def damaged_files(bmh, til):
    """(name, bytes) of files tavrel refuses to open."""
    return [
        ("cut.bmh", bmh[:len(bmh) // 2]),
        ("noise.bmh", bmh[:12] + bytes(len(bmh) - 12)),
        ("header-only.til", til[:40]),
        ("no-width.til", til[:12] + bytes(4) + til[16:]),
        ("text.bmp", b"not a picture at all"),
    ]


def test_damaged_files_raise_a_value_error_naming_them(tmp_path, cli):
    palette = rgb_palette()
    bmh = cli.bmh(tmp_path, "hero", sprite_frame(HERO_SIZE, 0), HERO_SIZE, palette)
    til = cli.til(tmp_path, "walk", [sprite_frame(FIXED_SIZE, 0)], FIXED_SIZE, palette,
                  TIL_FORMS[0])
    for name, content in damaged_files(bmh, til):
        (tmp_path / name).write_bytes(content)
        with pytest.raises(tavrel.DamagedFileError) as raised:
            tavrel.open(tmp_path / name)
        assert isinstance(raised.value, ValueError) and isinstance(raised.value, tavrel.Error)
        assert raised.value.path == str(tmp_path / name), name
        assert str(raised.value) == f"{tmp_path / name}\n{raised.value.message}"
        with pytest.raises(tavrel.DamagedFileError) as raised:
            tavrel.open(content)
        assert raised.value.path is None

        before = sorted(tmp_path.iterdir())
        assert tavrel.convert(tmp_path / name, til=name.endswith(".til")).refused == 1, name
        assert sorted(tmp_path.iterdir()) == before, name


@pytest.mark.parametrize("write", [
    lambda path: tavrel.save_bmh(path, bytes(6), (3, 2), rgb_palette()),
    lambda path: tavrel.save_til(path, [bytes(6)], (3, 2), rgb_palette()),
], ids=["bmh", "til"])
def test_a_file_that_cannot_be_written_or_replaced_raises_an_os_error(tmp_path, write):
    with pytest.raises(tavrel.FileAccessError) as raised:
        write(tmp_path / "absent-folder" / "out")
    assert isinstance(raised.value, OSError)
    assert raised.value.path == str(tmp_path / "absent-folder" / "out")

    (tmp_path / "there").write_bytes(b"kept")
    with pytest.raises(tavrel.FileAccessError):
        write(tmp_path / "there")
    assert (tmp_path / "there").read_bytes() == b"kept"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["there"]


def test_a_missing_file_raises_an_os_error(tmp_path):
    with pytest.raises(tavrel.FileAccessError) as raised:
        tavrel.open(tmp_path / "absent.bmh")
    assert isinstance(raised.value, OSError)


@pytest.mark.parametrize("frames, size, fixed, error", [
    ([bytes(256 * 2)], (256, 2), False, tavrel.ImageError),   # a frame over 255 pixels wide
    ([bytes(48 * 95)], (48, 95), True, tavrel.ImageError),    # fixed frames are 48 x 96
    ([bytes(5)], (3, 2), False, ValueError),                  # fewer pixels than the size
    ([], (3, 2), False, ValueError),                          # no frame at all
    ([bytes(0)], (0, 0), False, ValueError),                  # no size
])
def test_pixels_a_til_cannot_hold_are_refused_and_nothing_written(tmp_path, frames, size, fixed,
                                                                  error):
    with pytest.raises(error):
        tavrel.save_til(tmp_path / "walk.til", frames, size, rgb_palette(), fixed=fixed)
    assert list(tmp_path.iterdir()) == []


def test_a_palette_is_768_bytes(tmp_path):
    with pytest.raises(ValueError, match="palette"):
        tavrel.save_bmh(tmp_path / "hero.bmh", bytes(6), (3, 2), rgb_palette()[:-3])
    assert list(tmp_path.iterdir()) == []
