"""The figures of tools/balance: one record per match from its report and timeline, the
aggregates of a group of matches, and the contest's targets. Standard library only."""
import math

SOURCES = ["buildings", "props", "kills", "stickmen", "units"]
RANKS = 6
ENDS = ["timer", "playerDied", "allRivalsDead"]


# ---- one match ----------------------------------------------------------------------------

def read_timeline(path):
    import json
    lines = []
    with open(path) as f:
        for line in f:
            if line.strip():
                lines.append(json.loads(line))
    return lines


def level_curve(lines, length):
    """The player's and the best rival's level at each whole second 0..length, from the
    timeline's start and per-second lines (a second past the end keeps the last value)."""
    player, rival = [], []
    for line in lines:
        if line["event"] not in ("start", "second"):
            continue
        player.append(line["monsters"][0]["level"])
        rival.append(max((m["level"] for m in line["monsters"][1:]), default=0))
    for curve in (player, rival):
        while curve and len(curve) < length + 1:
            curve.append(curve[-1])
    return player[:length + 1], rival[:length + 1]


def longest_drought(lines):
    """The longest stretch, in whole seconds of the match, in which the player earned nothing."""
    samples = [(line["time"], line["monsters"][0]["experience"]) for line in lines
               if line["event"] in ("start", "second", "end")]
    longest, since, last = 0.0, None, None
    for time, experience in samples:
        if last is None or experience != last:
            since, last = time, experience
        longest = max(longest, time - since)
    return longest


def match_record(report, lines, length=60):
    """What the aggregates need of one match: its first (only) match of the report, and the
    timeline of that match."""
    match = report["matches"][0]
    player = match["player"]
    rank = next(i + 1 for i, row in enumerate(match["results"]) if row["IsPlayer"])
    rivals = match.get("rivals", [])
    start = next((line for line in lines if line["event"] == "start"), None)
    rows = [line["row"] for line in lines if line["event"] == "escalation"]
    player_curve, rival_curve = level_curve(lines, length)
    return {
        "endReason": match["endReason"],
        "rank": rank,
        "first": rank == 1,
        "playerLevel": player["level"],
        "playerExperience": player["experience"],
        "earnings": {s: player["earnings"].get(s, {}).get("experience", 0) for s in SOURCES},
        "kills": player.get("kills", 0),
        "bestRivalLevel": max((r["level"] for r in rivals), default=0),
        "bestRivalExperience": max((r["experience"] for r in rivals), default=0),
        "reward": match["reward"],
        # Rows the player's level-ups sent; a level reached before Play sent its row too.
        "highestRow": max(rows + [player["level"]]) if player["level"] >= 2 else 0,
        "experienceBeforePlay": start["monsters"][0]["experience"] if start else None,
        "longestDrought": longest_drought(lines) if lines else None,
        "playerCurve": player_curve,
        "rivalCurve": rival_curve,
    }


# ---- a group of matches -------------------------------------------------------------------

def wilson(successes, n, z=1.96):
    """The 95 % Wilson score interval of a rate."""
    if n == 0:
        return 0.0, 0.0
    p = successes / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def percentile(values, q):
    """The q-quantile (0..1) by linear interpolation; None for no values."""
    if not values:
        return None
    ordered = sorted(values)
    k = (len(ordered) - 1) * q
    lo, hi = math.floor(k), math.ceil(k)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def band(curves):
    """Median and 10-90 % band of curves of equal length, second by second."""
    curves = [c for c in curves if c]
    if not curves:
        return {"median": [], "p10": [], "p90": []}
    length = min(len(c) for c in curves)
    columns = [[c[t] for c in curves] for t in range(length)]
    return {"median": [percentile(col, 0.5) for col in columns],
            "p10": [percentile(col, 0.1) for col in columns],
            "p90": [percentile(col, 0.9) for col in columns]}


def aggregate(records, top_level):
    """The figures of one group of matches (one stage, profile and variant)."""
    n = len(records)
    wins = sum(r["first"] for r in records)
    low, high = wilson(wins, n)
    total_experience = sum(r["playerExperience"] for r in records)
    earnings = {s: sum(r["earnings"][s] for r in records) for s in SOURCES}
    droughts = [r["longestDrought"] for r in records if r["longestDrought"] is not None]
    before = [r["experienceBeforePlay"] for r in records if r["experienceBeforePlay"] is not None]
    ends = {e: sum(r["endReason"] == e for r in records) for e in ENDS}
    return {
        "matches": n,
        "firstRate": wins / n if n else 0.0,
        "firstRateCI": [low, high],
        "ranks": [sum(r["rank"] == k for r in records) for k in range(1, RANKS + 1)],
        "endReasons": ends,
        "earlyEndRate": (ends["playerDied"] + ends["allRivalsDead"]) / n if n else 0.0,
        "playerLevelMedian": percentile([r["playerLevel"] for r in records], 0.5),
        "bestRivalLevelMedian": percentile([r["bestRivalLevel"] for r in records], 0.5),
        "playerExperienceMedian": percentile([r["playerExperience"] for r in records], 0.5),
        "bestRivalExperienceMedian": percentile([r["bestRivalExperience"] for r in records], 0.5),
        "rowReached": {row: sum(r["highestRow"] >= row for r in records) / n if n else 0.0
                       for row in range(2, 16)},
        "topLevel": top_level,
        "topLevelRate": sum(r["playerLevel"] >= top_level for r in records) / n if n else 0.0,
        "earningsMean": {s: earnings[s] / n if n else 0.0 for s in SOURCES},
        "buildingsShare": earnings["buildings"] / total_experience if total_experience else 0.0,
        "longestDroughtMedian": percentile(droughts, 0.5),
        "longestDroughtP90": percentile(droughts, 0.9),
        "experienceBeforePlayMax": max(before) if before else None,
        "playerLevelOverTime": band([r["playerCurve"] for r in records]),
        "bestRivalLevelOverTime": band([r["rivalCurve"] for r in records]),
    }


# ---- the targets of a contest -------------------------------------------------------------
# (measure, profile, low and high bound per stage, how to read it); a bound of None is open.

TARGETS = [
    ("good finishes first", "good", {"Level 1": (0.55, 0.80), "Level 2": (0.45, 0.70)}, "firstRate"),
    ("wanderer finishes first", "wanderer", {"Level 1": (None, 0.30), "Level 2": (None, 0.25)}, "firstRate"),
    ("idle finishes first", "idle", {"Level 1": (None, 0.05), "Level 2": (None, 0.05)}, "firstRate"),
    ("best rival's median level minus player's median (good)", "good",
     {"Level 1": (-1, None), "Level 2": (-1, None)}, "rivalLevelGap"),
    ("good reaches escalation row 11", "good", {"Level 1": (0.30, None), "Level 2": (0.25, None)}, "row11"),
    ("good reaches the table's top level", "good", {"Level 1": (0.05, None), "Level 2": (0.03, None)},
     "topLevelRate"),
    ("matches ending by playerDied or allRivalsDead (good)", "good",
     {"Level 1": (0.05, 0.25), "Level 2": (0.05, 0.25)}, "earlyEndRate"),
    ("buildings' share of the good player's experience", "good",
     {"Level 1": (0.20, None), "Level 2": (0.20, None)}, "buildingsShare"),
    ("experience earned before Play (most in any match)", None,
     {"Level 1": (None, 0), "Level 2": (None, 0)}, "experienceBeforePlayMax"),
]


def measure(figures, key):
    if key == "rivalLevelGap":
        return figures["bestRivalLevelMedian"] - figures["playerLevelMedian"]
    if key == "row11":
        return figures["rowReached"][11]
    return figures[key]


def within(value, bounds):
    low, high = bounds
    return value is not None and (low is None or value >= low) and (high is None or value <= high)


def evaluate_targets(groups):
    """One row per target and stage that the groups can answer: `groups` maps
    (stage, profile, variant) to aggregates; only the default variant counts."""
    rows = []
    for name, profile, per_stage, key in TARGETS:
        for stage, bounds in per_stage.items():
            candidates = [g for (s, p, v), g in groups.items()
                          if s == stage and v == "default" and (profile is None or p == profile)]
            if not candidates:
                continue
            values = [measure(g, key) for g in candidates]
            values = [v for v in values if v is not None]
            if not values:
                continue
            # Over several profiles the worst one answers.
            value = max(values) if bounds[1] is not None and bounds[0] is None else min(values)
            rows.append({"target": name, "stage": stage, "low": bounds[0], "high": bounds[1],
                         "value": value, "met": within(value, bounds)})
    return rows


def series_first_rates(records_by_index):
    """Win rate with its interval for each match number of a series (0-based index)."""
    out = []
    for index in sorted(records_by_index):
        records = records_by_index[index]
        wins = sum(r["first"] for r in records)
        out.append({"match": index + 1, "matches": len(records), "firstRate": wins / len(records),
                    "firstRateCI": list(wilson(wins, len(records)))})
    return out

