"""End-to-end scenarios of rondavex; each name is one ctest test."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness as h  # noqa: E402
import menus  # noqa: E402
from harness import check, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def is_life_mark(r, g, b):   # (0.5, 0.5, 1)
    return abs(r - 128) < 30 and abs(g - 128) < 30 and b > 220


def is_hud_label(r, g, b):   # (150, 255, 255)
    return abs(r - 150) < 35 and g > 220 and b > 220


def ball_motion(game, key, seconds=1.5):
    """Pixels changed over `seconds` with no input, then over the same time holding key."""
    a = game.grab()
    time.sleep(seconds)
    b = game.grab()
    game.key_down(key)
    time.sleep(seconds)
    game.key_up(key)
    c = game.grab()
    return b.count_differences(a), c.count_differences(b)


def front_end_to_match():
    with h.Game("front_end_to_match") as g:
        menus.wait_for_menu(g)
        img = g.screenshot("main-menu")
        # The title and the three buttons stand out from the orbiting background.
        check(img.count_matching(menus.is_title, *menus.TITLE_BAND) > 300, "no title in the top band")
        for k, label in enumerate(("New Game", "Controls", "Quit")):
            n = menus.button_text_count(img, k)
            check(n > 40, '"%s" is not drawn at y = %d (%d text pixels)' % (label, menus.text_button_y(k), n))
        below = img.count_matching(menus.is_button_text, 380, menus.text_button_y(3) + 10, 644, 400)
        check(below < 20, "button-coloured pixels below the third button: %d" % below)
        check(g.caption() == "", "the menus set a caption: %r" % g.caption())

        fps = menus.start_match(g, players=2)
        g.screenshot("match")
        check(fps > 0, "caption shows %d FPS" % fps)
        img = g.screenshot("match-hud")
        # Two player columns at x = 20 and 512: label and four life marks each.
        for col in (20, 512):
            labels = img.count_matching(is_hud_label, col, 650, col + 120, 690)
            lives = img.count_matching(is_life_mark, col, 690, col + 150, 720)
            check(labels > 50, "no player label in the HUD column at x = %d (%d pixels)" % (col, labels))
            check(lives > 4 * 150, "fewer than four life marks at x = %d (%d pixels)" % (col, lives))
        idle, moving = ball_motion(g, "Right")
        g.screenshot("after-right")
        check(moving > 2 * idle + 200,
              "holding Right changed %d pixels, standing still %d: the ball did not move" % (moving, idle))
        check(g.alive(), "the game exited during the match")


SCENARIOS = {
    "front_end_to_match": front_end_to_match,
}

if __name__ == "__main__":
    h.run(SCENARIOS)
