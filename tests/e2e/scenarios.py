"""End-to-end scenarios of rondavex; each name is one ctest test."""

import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness as h  # noqa: E402
import menus  # noqa: E402
from harness import check, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def black_bmp(size=8):
    """A plain black 24-bit BMP, so that sparks stand out against the sky."""
    row = size * 3
    pixels = bytes(row * size)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def drop_level_files():
    with open(os.path.join(HERE, "drop_level.txt")) as f:
        level = f.read()
    return {"levels/e2e_drop.txt": level, "resources/e2e_black.bmp": black_bmp()}


DROP_LEVEL_LINE = "E2E Drop || levels/e2e_drop.txt"
DROP_LEVEL_INDEX = 5  # after the five shipped levels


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


# Quarter views of a 4-player split screen: (left, top) of each in window pixels.
QUARTERS = ((0, 0), (512, 0), (0, 384), (512, 384))


def radar_check(img, left, top):
    """The radar of a quarter view: a translucent blue disc, radius 60, centre
    (432, 80) from the view's bottom-left, with the player's dark mark inside."""
    cx, cy = left + 432, top + 384 - 80
    ring = [img.pixel(cx + dx, cy + dy) for dx, dy in ((40, 0), (-40, 0), (0, 40), (0, -40),
                                                    (28, 28), (-28, -28), (28, -28), (-28, 28))]
    bluish = sum(1 for r, g, b in ring if b > r + 40 and b > g + 40)
    centre = img.region_mean(cx - 2, cy - 2, cx + 3, cy + 3)
    return bluish, sum(centre) / 3.0


def region_changes(a, b, left, top, w=512, h=384):
    return a.count_differences(b, left, top, left + w, top + h)


def split_screen_and_views():
    with h.Game("split_screen_and_views") as g:
        menus.wait_for_menu(g)
        menus.start_match(g, players=4)
        shared = g.screenshot("shared-view")
        for left, top in QUARTERS:
            bluish, _ = radar_check(shared, left, top)
            check(bluish < 6, "a radar is drawn before split screen at (%d, %d)" % (left, top))

        g.key("m")
        def four_radars():
            img = g.grab()
            return all(radar_check(img, l, t)[0] >= 6 and radar_check(img, l, t)[1] < 90
                       for l, t in QUARTERS) and img
        split = wait_for(four_radars, 20, "four quarter views with radars after m")
        g.screenshot("split-4")
        for i, (left, top) in enumerate(QUARTERS):
            labels = split.count_matching(is_hud_label, left + 20, top + 270, left + 140, top + 306)
            check(labels > 50, "no \"Player %d\" label in its quarter view (%d pixels)" % (i + 1, labels))

        time.sleep(1.0)
        before = g.grab()
        time.sleep(1.0)
        idle = g.grab()
        g.key("1")
        time.sleep(1.0)
        inside = g.screenshot("inside-view-1")
        idle_own = region_changes(before, idle, *QUARTERS[0])
        own = region_changes(idle, inside, *QUARTERS[0])
        others = max(region_changes(idle, inside, *q) for q in QUARTERS[1:])
        check(own > 20000 and own > 3 * max(idle_own, others),
              "key 1 changed %d pixels of player 1's view (others: %d, idle: %d)" % (own, others, idle_own))
        check(radar_check(inside, *QUARTERS[0])[0] >= 6, "player 1's radar is gone in the inside view")
        g.key("1")
        g.key("m")
        wait_for(lambda: all(radar_check(g.grab(), l, t)[0] < 6 for l, t in QUARTERS), 20,
                 "the shared view again after m")

        before_fs = g.screenshot("before-fullscreen")
        g.key("f")
        time.sleep(2.0)
        g.screenshot_root("fullscreen")
        check(g.alive(), "the game exited on f")
        g.key("f")
        time.sleep(2.0)
        g.window_id = None
        after_fs = g.screenshot("after-fullscreen")
        # Textures survive the mode switch: the textured platforms look the same.
        diff = before_fs.count_differences(after_fs)
        check(diff < 0.05 * h.WINDOW_W * h.WINDOW_H,
              "the frame after full screen and back differs in %d pixels" % diff)
        check(g.alive(), "the game exited after full screen")


WINNER_BAND = (262, 40, 762, 110)   # "Player N Wins!" at size 40, 50 px below the top


def is_spark(r, g, b):
    """Anything lit against the black sky: rocket sparks and coloured bursts,
    added onto the frame with additive blending."""
    return max(r, g, b) > 80


def sparks(img):
    """Spark pixels (every second one) above the horizon, leaving out the
    winner's ball at the centre and the winner text at the top."""
    return sum(img.count_matching(is_spark, x0, 120, x1, 370, step=2) for x0, x1 in ((0, 400), (624, 1024)))


def whole_match():
    with h.Game("whole_match", level_list_lines=[DROP_LEVEL_LINE], extra_files=drop_level_files()) as g:
        menus.wait_for_menu(g)
        menus.start_match(g, players=2, level=DROP_LEVEL_INDEX)
        g.screenshot("match")

        def winner_shown():
            img = g.grab()
            return img.count_matching(is_hud_label, *WINNER_BAND) > 300 and img
        img = wait_for(winner_shown, 60, 'the winner text "Player N Wins!"', interval=0.2)
        seen = time.monotonic()
        g.screenshot("winner")
        check(img.count_matching(is_life_mark, 0, 680, 1024, 730) < 50,
              "the player panels are still drawn after the match")
        # The text reads "Player 2 Wins!": compare it with the HUD label of
        # player 2 drawn at 20 px? Its width tells the digit apart poorly, so
        # check the placement only: centred horizontally.
        cols = [x for x in range(WINNER_BAND[0], WINNER_BAND[2])
                if any(is_hud_label(*img.pixel(x, y)) for y in range(WINNER_BAND[1], WINNER_BAND[3]))]
        left, right = cols[0], cols[-1]
        check(abs((left + right) / 2 - 512) < 12, "winner text not centred: x %d..%d" % (left, right))

        # Fireworks start 30 units below the level, on the far side, and
        # burst higher up: count what shows above the horizon.
        best, frames, escaped = 0, 0, False
        while time.monotonic() - seen < 6.0:
            n = sparks(g.grab())
            if n > 10:
                frames += 1
            if n > best:
                best = n
                g.screenshot("fireworks")
            if not escaped and time.monotonic() - seen > 2.0:
                g.key("Escape")  # within 5 s of the end: ignored
                escaped = True
            time.sleep(0.1)
        check(best > 40 and frames >= 2,
              "no fireworks rose above the level in 6 s after the end (best frame: %d spark pixels, "
              "%d frames with sparks)" % (best, frames))
        img = g.screenshot("before-late-escape")
        check(img.count_matching(is_hud_label, *WINNER_BAND) > 300 and menus.FPS_CAPTION.match(g.caption()),
              "Escape within 5 s of the end left the match")
        g.key("Escape")
        menus.wait_for_menu(g, 30)
        g.screenshot("back-in-menu")
        check(g.alive(), "the game exited on the way back to the menus")


SCENARIOS = {
    "front_end_to_match": front_end_to_match,
    "split_screen_and_views": split_screen_and_views,
    "whole_match": whole_match,
}

if __name__ == "__main__":
    h.run(SCENARIOS)
