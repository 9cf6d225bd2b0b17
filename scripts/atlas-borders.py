#!/usr/bin/env python3
"""Writes sample/atlas/land-borders.txt, the land borders between the countries of the atlas,
from the full-resolution outlines that make-atlas-sources cut out of GMT's Digital Chart of
the World (the format is described at the top of the file written).

    atlas-borders.py RAW_FOLDER COUNTRIES OUTPUT

RAW_FOLDER holds CODE.full (the outline as `gmt coast -E<code> -M` gives it) for every country;
COUNTRIES is sample/atlas/countries.txt, whose codes and names the list uses.

The chart cuts every country out on its own, so the two sides of one border are two lines that
wander apart by up to a few hundred metres (Egypt and Israel, Argentina and Chile). Two
countries border on each other where their outlines run together, within TOLERANCE_KM, for at
least SHARED_KM, with the one country's land on one side of the line and the other's on the
other side. Nearness across water is no border: the narrowest strait between two countries in
the chart (the Johor Strait) is 0.7 km wide; nor is an island that the chart gives to two
countries at once (the Diomedes, Miangas, Alderney, islands of border rivers), whose coasts run
together with both lands on the same side.
"""
import collections
import math
import sys

KM_PER_DEGREE = 111.195
TOLERANCE_KM = 0.5   # the two outlines of one border lie this close along part of it at least
SHARED_KM = 1.0      # a border runs together this far at least
STEP_KM = 0.25       # the outlines are sampled this often
SIDES_KM = (0.6, 1.0, 2.0)  # the lands on either side are looked at this far from the line
SIDE_EVERY_KM = 5.0  # along a stretch that runs together, the sides are looked at this often
CELL = 0.05          # degrees: the grid that finds the outlines near a point

# Pairs that the chart's outlines put together but that share no land border: the chart
# draws Qatar and the United Arab Emirates meeting at Khor al Udeid, the coast that Saudi
# Arabia has held between them since 1974; the Aland Islands and Finland hold neighbouring
# islands of one archipelago, some of them less than 0.5 km apart.
NOT_BORDERS = {("AE", "QA"), ("AX", "FI")}
# Land borders that the chart's outlines miss: its Nakhchivan (Azerbaijan) stops 15 km short of
# the few kilometres of the Aras valley where it meets Turkey.
MISSED_BORDERS = {("AZ", "TR")}


def read_rings(path):
    """The rings of a GMT multi-segment file, as lists of (lon, lat), each moved by whole turns
    so that its mean longitude lies in -180..180 (the chart gives the Americas 0..360)."""
    rings, ring = [], []
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except FileNotFoundError:
        return []
    for line in lines + [">"]:
        if line.startswith(">"):
            if len(ring) >= 3:
                mean = sum(p[0] for p in ring) / len(ring)
                shift = -360 * math.floor((mean + 180) / 360)
                rings.append([(x + shift, y) for x, y in ring])
            ring = []
            continue
        parts = line.split()
        if len(parts) >= 2:
            ring.append((float(parts[0]), float(parts[1])))
    return rings


def read_countries(path):
    """(code, name) of every country of countries.txt, in its order."""
    out = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("country "):
            _, code, _, name = line.rstrip("\n").split(" ", 3)
            out.append((code, name))
    return out


def edges(ring):
    n = len(ring)
    for i in range(n):
        (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
        if abs(x2 - x1) < 180:
            yield x1, y1, x2, y2


class Land:
    """A country's outline, indexed by rows of latitude so that a point can be tested against
    it (even-odd over all rings: a hole cancels its outer ring)."""

    def __init__(self, rings):
        self.rows = collections.defaultdict(list)
        for ring in rings:
            for x1, y1, x2, y2 in edges(ring):
                if y1 == y2:
                    continue
                for row in range(math.floor(min(y1, y2) / CELL), math.floor(max(y1, y2) / CELL) + 1):
                    self.rows[row].append((x1, y1, x2, y2))

    def holds(self, x, y):
        inside = False
        for x1, y1, x2, y2 in self.rows.get(math.floor(y / CELL), ()):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
        return inside


def distance_km(x, y, segment):
    x1, y1, x2, y2 = segment
    c = math.cos(math.radians(y))
    ax, ay, bx, by = (x1 - x) * c, y1 - y, (x2 - x) * c, y2 - y
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / length))
    return math.hypot(ax + t * dx, ay + t * dy) * KM_PER_DEGREE


def sides(mine, theirs, x, y, nx, ny):
    """What the lands on either side of a point of one country's outline say, the outline's
    left normal (nx, ny) given in degrees per km: "border" where the country's land lies on
    one side and the other's on the other, "same side" where the other's land lies on the
    country's side, None where the points say nothing (a sliver, a corner of three countries)."""
    verdict = None
    for km in SIDES_KM:
        left, right = (x + nx * km, y + ny * km), (x - nx * km, y - ny * km)
        mine_left, mine_right = mine.holds(*left), mine.holds(*right)
        if mine_left == mine_right:
            continue
        inner, outer = (left, right) if mine_left else (right, left)
        if theirs.holds(*inner):
            verdict = "same side"
        elif theirs.holds(*outer):
            return "border"
    return verdict


def main():
    raw, countries_path, output = sys.argv[1:4]
    countries = read_countries(countries_path)
    names = dict(countries)
    outlines = {code: read_rings(f"{raw}/{code}.full") for code, _ in countries}
    lands = {code: Land(rings) for code, rings in outlines.items()}

    # Every edge in the cells of the grid it passes, per country.
    cells = collections.defaultdict(lambda: collections.defaultdict(list))
    for code, rings in outlines.items():
        for ring in rings:
            for e in edges(ring):
                x1, y1, x2, y2 = e
                for cx in range(math.floor(min(x1, x2) / CELL), math.floor(max(x1, x2) / CELL) + 1):
                    for cy in range(math.floor(min(y1, y2) / CELL), math.floor(max(y1, y2) / CELL) + 1):
                        cells[(cx, cy)][code].append(e)
    crowded = set()  # the cells near which two countries' outlines pass
    for (cx, cy), owners in cells.items():
        if len(owners) > 1:
            crowded.update((cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    shared = collections.Counter()  # (country, other): km of the country's outline on a border
    same_side = collections.Counter()  # km that runs together with both lands on one side
    for code, rings in outlines.items():
        land = lands[code]
        for ring in rings:
            last_side = {}  # other: (km since its sides were looked at, what they said)
            for x1, y1, x2, y2 in edges(ring):
                c = math.cos(math.radians((y1 + y2) / 2))
                ex, ey = (x2 - x1) * c * KM_PER_DEGREE, (y2 - y1) * KM_PER_DEGREE
                length = math.hypot(ex, ey)
                if length == 0:
                    continue
                nx, ny = -ey / length, ex / length  # the left normal, in km
                samples = max(1, math.ceil(length / STEP_KM))
                for s in range(samples):
                    t = (s + 0.5) / samples
                    x, y = x1 + t * (x2 - x1), y1 + t * (y2 - y1)
                    cell = (math.floor(x / CELL), math.floor(y / CELL))
                    if cell not in crowded:
                        last_side.clear()
                        continue
                    near = {}
                    for dx in (-1, 0, 1):
                        for dy in (-1, 0, 1):
                            for other, segments in cells.get((cell[0] + dx, cell[1] + dy), {}).items():
                                if other != code:
                                    near[other] = min([near.get(other, 1e9)] + [distance_km(x, y, g) for g in segments])
                    for other in list(last_side):
                        if near.get(other, 1e9) > TOLERANCE_KM:
                            del last_side[other]
                    for other, d in near.items():
                        if d > TOLERANCE_KM:
                            continue
                        since, verdict = last_side.get(other, (0.0, None))
                        if verdict is None or since >= SIDE_EVERY_KM:
                            verdict = sides(land, lands[other], x, y, nx / (KM_PER_DEGREE * c), ny / KM_PER_DEGREE)
                            since = 0.0
                        last_side[other] = (since + length / samples, verdict)
                        if verdict == "border":
                            shared[(code, other)] += length / samples
                        elif verdict == "same side":
                            same_side[(code, other)] += length / samples

    pairs = {}
    for (a, b), km in shared.items():
        key = tuple(sorted((a, b)))
        pairs[key] = max(pairs.get(key, 0.0), km)
    borders = sorted({k for k, km in pairs.items() if km >= SHARED_KM and k not in NOT_BORDERS} |
                     {k for k in MISSED_BORDERS if k[0] in names and k[1] in names})
    for (a, b), km in sorted(same_side.items()):
        if a < b and km >= SHARED_KM:
            print(f"atlas-borders: {a} and {b} overlap along {km:.1f} km (no border counted there)", file=sys.stderr)
    for key in sorted(NOT_BORDERS):
        print(f"atlas-borders: {key[0]}|{key[1]} left out (no land border): the chart's outlines run together "
              f"for {pairs.get(key, 0.0):.1f} km", file=sys.stderr)
    for key, km in sorted(pairs.items()):
        if km < SHARED_KM:
            print(f"atlas-borders: {key[0]}|{key[1]} runs together for only {km:.2f} km: no border", file=sys.stderr)
        elif km < 5:
            print(f"atlas-borders: {key[0]}|{key[1]} runs together for {km:.2f} km", file=sys.stderr)

    out = [
        "# The land borders between the countries of the atlas, each once: where the outlines of two",
        "# countries in the Digital Chart of the World (as Debian's gmt-dcw package holds it, at its",
        "# full resolution) run together within 0.5 km for 1 km at least, the one country's land on",
        "# one side and the other's on the other. Nearness across water is no border (Denmark and",
        "# Sweden, Malaysia and Singapore, Namibia and Zimbabwe at Kazungula). Left out although the",
        "# chart draws them together: Qatar and the United Arab Emirates (Saudi Arabia's coast lies",
        "# between them since 1974), the Aland Islands and Finland (islands of one archipelago);",
        "# added although the chart misses it: Azerbaijan (Nakhchivan) and Turkey.",
        "# Written by scripts/make-atlas-sources; do not edit by hand. The disc builder names these",
        "# borders in both countries' articles, with those of borders.txt.",
        "#   code | name | code of the country it borders by land | that one's name",
    ]
    out += [f"{a}|{names[a]}|{b}|{names[b]}" for a, b in borders]
    open(output, "w", encoding="utf-8").write("\n".join(out) + "\n")
    print(f"atlas-borders: {len(borders)} land borders", file=sys.stderr)


if __name__ == "__main__":
    main()
