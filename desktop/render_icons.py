#!/usr/bin/env python3
"""Renders the capture program's icon (drawn by capture/res/draw_icons.py on a 32-unit grid) at the
sizes a desktop's icon theme asks for, into icons/ beside this script. Run it again when the icon's
drawing changes; the 32-pixel icon is installed straight from capture/res/program.png."""
import importlib.util
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent / "capture" / "res" / "draw_icons.py"
SIZES = (48, 64, 128, 256)


def load_drawing():
    spec = importlib.util.spec_from_file_location("draw_icons", SOURCE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def render(icons, size):
    # The drawing keeps its 32-unit coordinates; only its fine grid grows, then is averaged in
    # 4 x 4 blocks as the original does, giving the same smooth edges at every size.
    scale = size / icons.SIZE
    icons.FINE = round(4 * scale)
    icons.N = icons.SIZE * icons.FINE
    canvas = icons.Canvas()
    icons.program_icon(canvas)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for fy in range(y * 4, y * 4 + 4):
                for fx in range(x * 4, x * 4 + 4):
                    pr, pg, pb, pa = canvas.px[fy][fx]
                    r, g, b, a = r + pr * pa, g + pg * pa, b + pb * pa, a + pa
            row.append((r // a, g // a, b // a, a // 16) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    icons = load_drawing()
    (HERE / "icons").mkdir(exist_ok=True)
    for size in SIZES:
        icons.write_png(str(HERE / "icons" / f"orlcapturetool-{size}.png"), render(icons, size))


if __name__ == "__main__":
    main()
