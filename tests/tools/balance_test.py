"""The simulator's figures: one match's record from its report and timeline, a group's aggregates
and the targets, on small made-up matches."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import balance_stats as stats  # noqa: E402


def monsters(player, *rivals):
    """(level, experience) of the player, then of each rival."""
    out = [{"name": "Player", "player": True, "level": player[0], "experience": player[1], "alive": True}]
    out += [{"name": "R%d" % i, "player": False, "level": l, "experience": e, "alive": True}
            for i, (l, e) in enumerate(rivals)]
    return out


def line(event, time, player, *rivals, **fields):
    return dict(event=event, time=time, monsters=monsters(player, *rivals), **fields)


def report(rank, level, experience, buildings, end="timer", rival_levels=(3, 4)):
    rows = [{"Name": "R", "Experience": 1, "IsPlayer": False}] * 5
    rows.insert(rank - 1, {"Name": "Player", "Experience": experience, "IsPlayer": True})
    earnings = {s: {"experience": 0, "money": 0} for s in stats.SOURCES}
    earnings["buildings"]["experience"] = buildings
    earnings["units"]["experience"] = experience - buildings
    return {"matches": [{
        "endReason": end, "results": rows, "reward": 10,
        "player": {"level": level, "experience": experience, "kills": 0, "earnings": earnings},
        "rivals": [{"level": l, "experience": 10 * l} for l in rival_levels]}]}


# A short match: the player earns at 0-1 s, then nothing until 5 s; a rival levels at 3 s.
TIMELINE = [
    line("start", 0, (1, 0), (1, 0)),
    line("second", 1, (2, 50), (1, 0)),
    line("escalation", 1, (2, 50), (1, 0), row=2),
    line("second", 2, (2, 50), (1, 0)),
    line("second", 3, (2, 50), (2, 40)),
    line("second", 4, (2, 50), (2, 40)),
    line("end", 4.5, (3, 90), (2, 40)),
]


class MatchRecordTest(unittest.TestCase):
    def test_reads_rank_rows_curves_and_the_longest_stretch_without_earnings(self):
        r = stats.match_record(report(2, 3, 90, 30), TIMELINE, length=6)
        self.assertEqual(r["rank"], 2)
        self.assertFalse(r["first"])
        self.assertEqual(r["highestRow"], 3, "the final level's row counts though its line is missing")
        self.assertEqual(r["bestRivalLevel"], 4)
        self.assertEqual(r["experienceBeforePlay"], 0)
        # Seconds 0..6; the curve keeps its last value past the end.
        self.assertEqual(r["playerCurve"], [1, 2, 2, 2, 2, 2, 2])
        self.assertEqual(r["rivalCurve"], [1, 1, 1, 2, 2, 2, 2])
        self.assertEqual(r["longestDrought"], 3)
        self.assertEqual(r["earnings"]["buildings"], 30)

    def test_a_match_that_stays_at_level_one_reached_no_row(self):
        self.assertEqual(stats.match_record(report(6, 1, 0, 0), TIMELINE[:1])["highestRow"], 0)


class AggregateTest(unittest.TestCase):
    def test_rates_shares_and_medians_of_a_group(self):
        records = [stats.match_record(report(1, 15, 100, 50), TIMELINE),
                   stats.match_record(report(1, 11, 100, 10, end="playerDied"), TIMELINE),
                   stats.match_record(report(3, 5, 200, 0), TIMELINE),
                   stats.match_record(report(2, 9, 100, 0, end="allRivalsDead"), TIMELINE)]
        g = stats.aggregate(records, top_level=15)
        self.assertEqual(g["matches"], 4)
        self.assertAlmostEqual(g["firstRate"], 0.5)
        low, high = g["firstRateCI"]
        self.assertLess(low, 0.5)
        self.assertGreater(high, 0.5)
        self.assertEqual(g["ranks"], [2, 1, 1, 0, 0, 0])
        self.assertAlmostEqual(g["earlyEndRate"], 0.5)
        self.assertAlmostEqual(g["rowReached"][11], 0.5)
        self.assertAlmostEqual(g["topLevelRate"], 0.25)
        self.assertAlmostEqual(g["buildingsShare"], 60 / 500, msg="pooled over the matches")
        self.assertEqual(g["playerLevelMedian"], 10)

    def test_wilson_interval(self):
        low, high = stats.wilson(50, 100)
        self.assertAlmostEqual(low, 0.4038, places=3)
        self.assertAlmostEqual(high, 0.5962, places=3)
        self.assertEqual(stats.wilson(0, 0), (0.0, 0.0))


class TargetsTest(unittest.TestCase):
    def group(self, first, before=0):
        records = [stats.match_record(report(1 if i < first else 2, 11, 100, 30), TIMELINE) for i in range(10)]
        for r in records:
            r["experienceBeforePlay"] = before
        return stats.aggregate(records, top_level=15)

    def test_each_target_is_read_from_its_profile_and_the_worst_profile_answers_for_all(self):
        groups = {("Level 1", "good", "default"): self.group(7),
                  ("Level 1", "wanderer", "default"): self.group(5, before=12),
                  ("Level 1", "good", "shop"): self.group(10)}
        rows = {(t["target"], t["stage"]): t for t in stats.evaluate_targets(groups)}
        good = rows[("good finishes first", "Level 1")]
        self.assertAlmostEqual(good["value"], 0.7)
        self.assertTrue(good["met"])
        wanderer = rows[("wanderer finishes first", "Level 1")]
        self.assertFalse(wanderer["met"])
        before = rows[("experience earned before Play (most in any match)", "Level 1")]
        self.assertEqual(before["value"], 12)
        self.assertFalse(before["met"])
        self.assertNotIn(("idle finishes first", "Level 1"), rows, "no idle group, no row")
        self.assertNotIn(("good finishes first", "Level 2"), rows)


class ModesTest(unittest.TestCase):
    def test_every_variant_plays_each_mode_and_difficulty_and_the_plain_one_keeps_its_name(self):
        import importlib.machinery
        import importlib.util
        path = os.path.join(os.path.dirname(stats.__file__), "balance")
        loader = importlib.machinery.SourceFileLoader("balance", path)
        balance = importlib.util.module_from_spec(importlib.util.spec_from_loader("balance", loader))
        loader.exec_module(balance)
        flags, settings = balance.with_modes({"default": [], "shop": ["--shop"]}, ["classic", "battle"], ["normal", "hard"])
        self.assertEqual(sorted(flags), ["default", "default/battle", "default/battle/hard", "default/hard",
                                         "shop", "shop/battle", "shop/battle/hard", "shop/hard"])
        self.assertEqual(flags["shop/battle/hard"], ["--shop", "--mode", "battle", "--difficulty", "hard"])
        self.assertEqual(settings["default"], ("classic", "normal"))
        self.assertEqual(settings["shop/hard"], ("classic", "hard"))


if __name__ == "__main__":
    unittest.main()
