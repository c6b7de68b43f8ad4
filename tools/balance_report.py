"""The plots and the HTML page of tools/balance, from its summary (python3-matplotlib)."""
import html
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from balance_stats import ENDS, RANKS, SOURCES  # noqa: E402


def label(g):
    text = "%s / %s" % (g["stage"], g["profile"])
    return text if g["variant"] == "default" else text + " / " + g["variant"]


def save(fig, out, name):
    fig.tight_layout()
    fig.savefig(os.path.join(out, name), dpi=90)
    plt.close(fig)
    return name


def level_over_time(groups, out):
    names = []
    for stage in sorted({g["stage"] for g in groups}):
        members = [g for g in groups if g["stage"] == stage]
        fig, axes = plt.subplots(1, len(members), figsize=(4.2 * len(members), 3.4), sharey=True, squeeze=False)
        for ax, g in zip(axes[0], members):
            for key, colour, who in (("playerLevelOverTime", "tab:orange", "player"),
                                     ("bestRivalLevelOverTime", "tab:blue", "best rival")):
                curve = g[key]
                seconds = range(len(curve["median"]))
                ax.fill_between(seconds, curve["p10"], curve["p90"], color=colour, alpha=0.2)
                ax.plot(seconds, curve["median"], color=colour, label=who + " (median, 10-90 %)")
            ax.set_title(label(g), fontsize=9)
            ax.set_xlabel("match time (s)")
            ax.grid(alpha=0.3)
        axes[0][0].set_ylabel("level")
        axes[0][0].legend(fontsize=7, loc="upper left")
        names.append(save(fig, out, "level_over_time_%s.png" % stage.replace(" ", "")))
    return names


def bars(groups, out, name, title, values, ylabel, errors=None):
    fig, ax = plt.subplots(figsize=(max(5, 0.9 * len(groups) + 2), 3.4))
    xs = range(len(groups))
    ax.bar(xs, values, color="tab:orange", yerr=errors, capsize=4)
    ax.set_xticks(list(xs))
    ax.set_xticklabels([label(g) for g in groups], rotation=30, ha="right", fontsize=8)
    ax.set_ylabel(ylabel)
    ax.set_title(title, fontsize=10)
    ax.grid(axis="y", alpha=0.3)
    return save(fig, out, name)


def win_rate(groups, out):
    rates = [100 * g["firstRate"] for g in groups]
    errors = [[100 * (g["firstRate"] - g["firstRateCI"][0]) for g in groups],
              [100 * (g["firstRateCI"][1] - g["firstRate"]) for g in groups]]
    return bars(groups, out, "win_rate.png", "Player finishes first (95 % Wilson interval)", rates, "%", errors)


def stacked(groups, out, name, title, parts, value, ylabel):
    fig, ax = plt.subplots(figsize=(max(5, 0.9 * len(groups) + 2), 3.6))
    xs = list(range(len(groups)))
    bottom = [0.0] * len(groups)
    for part in parts:
        heights = [value(g, part) for g in groups]
        ax.bar(xs, heights, bottom=bottom, label=str(part))
        bottom = [b + h for b, h in zip(bottom, heights)]
    ax.set_xticks(xs)
    ax.set_xticklabels([label(g) for g in groups], rotation=30, ha="right", fontsize=8)
    ax.set_ylabel(ylabel)
    ax.set_title(title, fontsize=10)
    ax.legend(fontsize=7, bbox_to_anchor=(1.01, 1), loc="upper left")
    return save(fig, out, name)


def rows_reached(groups, out):
    fig, ax = plt.subplots(figsize=(6, 3.6))
    for g in groups:
        rows = sorted(int(r) for r in g["rowReached"])
        ax.plot(rows, [100 * g["rowReached"][r] for r in rows], marker=".", label=label(g))
    ax.set_xlabel("escalation row (player level)")
    ax.set_ylabel("% of matches reaching it")
    ax.set_title("Escalation rows reached", fontsize=10)
    ax.grid(alpha=0.3)
    ax.legend(fontsize=7, bbox_to_anchor=(1.01, 1), loc="upper left")
    return save(fig, out, "escalation_rows.png")


def series_plot(series, out):
    if not series:
        return []
    fig, ax = plt.subplots(figsize=(6, 3.4))
    for s in series:
        xs = [m["match"] for m in s["matches"]]
        ax.errorbar(xs, [100 * m["firstRate"] for m in s["matches"]],
                    yerr=[[100 * (m["firstRate"] - m["firstRateCI"][0]) for m in s["matches"]],
                          [100 * (m["firstRateCI"][1] - m["firstRate"]) for m in s["matches"]]],
                    marker="o", capsize=3, label=label(s))
    ax.set_xlabel("match in the series (one data folder)")
    ax.set_ylabel("% finishing first")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=7)
    return [save(fig, out, "series_win_rate.png")]


def plots(summary, out):
    groups = summary["groups"]
    names = level_over_time(groups, out)
    names.append(win_rate(groups, out))
    names.append(stacked(groups, out, "rank_histogram.png", "Player's rank", list(range(1, RANKS + 1)),
                         lambda g, k: 100 * g["ranks"][k - 1] / max(1, g["matches"]), "% of matches"))
    names.append(rows_reached(groups, out))
    names.append(stacked(groups, out, "earnings_by_source.png", "Player's experience by source (mean per match)",
                         SOURCES, lambda g, s: g["earningsMean"][s], "experience"))
    names.append(stacked(groups, out, "end_reasons.png", "How matches end", ENDS,
                         lambda g, e: 100 * g["endReasons"][e] / max(1, g["matches"]), "% of matches"))
    names.append(bars(groups, out, "longest_drought.png", "Longest stretch without earnings (median per match)",
                      [g["longestDroughtMedian"] or 0 for g in groups], "seconds"))
    return names + series_plot(summary["series"], out)


def cell(value):
    if value is None:
        return "-"
    if isinstance(value, float):
        return "%.3f" % value
    return html.escape(str(value))


def page(summary, images):
    rows = "".join(
        "<tr class='%s'><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>" % (
            "ok" if t["met"] else "miss", html.escape(t["target"]), html.escape(t["stage"]),
            cell(t["low"]), cell(t["high"]), cell(t["value"])) for t in summary["targets"])
    heads = ["stage", "profile", "variant", "mode", "difficulty", "matches", "first", "95 % CI", "player level (median)",
             "best rival level (median)", "row 11", "top level", "playerDied + allRivalsDead", "buildings' share",
             "longest drought (median s)"]
    body = "".join(
        "<tr>" + "".join("<td>%s</td>" % cell(v) for v in (
            g["stage"], g["profile"], g["variant"].split("/")[0], g["mode"], g["difficulty"], g["matches"],
            "%.1f %%" % (100 * g["firstRate"]),
            "%.1f-%.1f %%" % (100 * g["firstRateCI"][0], 100 * g["firstRateCI"][1]), g["playerLevelMedian"],
            g["bestRivalLevelMedian"], "%.1f %%" % (100 * g["rowReached"][11]), "%.1f %%" % (100 * g["topLevelRate"]),
            "%.1f %%" % (100 * g["earlyEndRate"]), "%.1f %%" % (100 * g["buildingsShare"]),
            g["longestDroughtMedian"])) + "</tr>" for g in summary["groups"])
    pictures = "".join("<p><img src='%s' alt='%s'></p>" % (n, n) for n in images)
    return """<!doctype html><meta charset="utf-8"><title>Megastomp balance</title>
<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}td,th{border:1px solid #ccc;
padding:3px 8px;font-size:90%%}tr.ok td:last-child{background:#d8f5d0}tr.miss td:last-child{background:#f8d0d0}</style>
<h1>Megastomp balance</h1><p><code>%s</code><br>seeds %d-%d, %d matches (%d failed) in %.0f s on %d jobs</p>
<h2>Targets</h2><table><tr><th>target</th><th>stage</th><th>at least</th><th>at most</th><th>measured</th></tr>%s</table>
<h2>Groups</h2><table><tr>%s</tr>%s</table><h2>Plots</h2>%s""" % (
        html.escape(summary["command"]), summary["seeds"][0], summary["seeds"][1], summary["matches"],
        summary["failed"], summary["wallSeconds"], summary["jobs"], rows,
        "".join("<th>%s</th>" % h for h in heads), body, pictures)


def write(summary, out):
    images = plots(summary, out)
    with open(os.path.join(out, "report.html"), "w") as f:
        f.write(page(summary, images))
