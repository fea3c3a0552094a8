"""Screenshots of the game in windows of other shapes than 4:3: the main
menu and a 4-player split screen, each drawn in the centred 4:3 box of a
1600 x 900 and a 1280 x 1024 window (the built game, on a private Xvfb,
through the end-to-end harness).

Usage, from a build directory:
    /usr/bin/python3 ../scripts/window-screenshots.py <output dir> [half]
Each picture is kept as <output dir>/window-<what>-<W>x<H>.png with at most
256 colours, at the window's full size (or at half of it with `half`).
Not a test: run it by hand, e.g. into docs/screenshots/.
"""

import os
import shutil
import subprocess
import sys
import time

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
os.environ.setdefault("RONDAVEX_BUILD_DIR", os.getcwd())

import harness as h  # noqa: E402
import menus  # noqa: E402

SIZES = ((1600, 900), (1280, 1024))


def keep(game, label, out_dir, half):
    game.screenshot(label)
    shot = os.path.join(game.run_dir, "%02d-%s.png" % (game.shots, label))
    resize = ["-resize", "50%"] if half else []
    subprocess.check_call(["convert", shot] + resize + ["-colors", "256", "-strip",
                           "PNG8:" + os.path.join(out_dir, "window-%s.png" % label)])


def title_drawn(game, width, height):
    """The title's pixels where the scaled layout puts it."""
    scale = min(width / 1024.0, height / 768.0)
    left, top = (width - round(1024 * scale)) // 2, (height - round(768 * scale)) // 2
    x0, y0, x1, y1 = menus.TITLE_BAND
    band = (int(left + x0 * scale), int(top + y0 * scale), int(left + x1 * scale), int(top + y1 * scale))
    return game.grab().count_matching(menus.is_title, *band) > 300 * scale * scale


def main():
    out_dir = os.path.abspath(sys.argv[1])
    half = len(sys.argv) > 2 and sys.argv[2] == "half"
    os.makedirs(out_dir, exist_ok=True)
    names = []
    for width, height in SIZES:
        name = "window-shots-%dx%d" % (width, height)
        names.append(name)
        with h.Game(name, screen="1920x1200x24") as g:
            menus.wait_for_menu(g)
            g.resize(width, height)
            h.wait_for(lambda: title_drawn(g, width, height), 30, "the menu in the %d x %d box" % (width, height))
            time.sleep(1.0)
            keep(g, "menu-%dx%d" % (width, height), out_dir, half)

            # The menus are clicked through at the game's own size.
            g.resize(h.WINDOW_W, h.WINDOW_H)
            menus.wait_for_menu(g)
            menus.start_match(g, players=4, level=2, min_fps=0, people=4)
            g.key("m")
            time.sleep(1.0)
            g.resize(width, height)
            time.sleep(2.0)  # soon, while every ball is still on the level
            keep(g, "split-4-players-%dx%d" % (width, height), out_dir, half)
    for name in names:  # the games' run folders, settings folders included
        shutil.rmtree(os.path.join(h.BUILD_DIR, "e2e-runs", name), ignore_errors=True)


if __name__ == "__main__":
    main()
