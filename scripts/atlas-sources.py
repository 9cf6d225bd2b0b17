#!/usr/bin/env python3
"""Turns the per-country outlines that make-atlas-sources cut out with GMT into
sample/atlas/countries.txt (the format is described at the top of the file written).

    atlas-sources.py DCW_COUNTRY_LIST RAW_FOLDER OUTPUT PLACES

RAW_FOLDER holds CODE.full (the outline as `gmt coast -E<code> -M` gives it) and CODE.simple
(the same simplified to 10 km) for every country of the list. PLACES is the sample's place list
(sample/lists/places.txt): every place keeps the land it stands on. Where the 10 km outline
moves a border past one of its places, or drops the island a place stands on, the country is
simplified again from its full outline with a finer tolerance (down to 100 m), and an island
that even then has no ring of its own is kept as a small ring round the place.
"""
import math
import sys
import unicodedata

KEEP_POINTS = 6  # smaller rings than this (besides a country's largest) are dropped


def read_segments(path):
    """The rings of a GMT multi-segment file, as lists of (lon, lat)."""
    rings, ring = [], []
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except FileNotFoundError:
        return []
    for line in lines:
        if line.startswith(">"):
            if ring:
                rings.append(ring)
            ring = []
            continue
        parts = line.split()
        if len(parts) >= 2:
            ring.append((float(parts[0]), float(parts[1])))
    if ring:
        rings.append(ring)
    return rings


def unwrap(ring):
    """Longitudes made continuous (no jump of more than 180 degrees between neighbours)."""
    out = [ring[0]]
    for lon, lat in ring[1:]:
        prev = out[-1][0]
        while lon - prev > 180:
            lon -= 360
        while lon - prev < -180:
            lon += 360
        out.append((lon, lat))
    return out


def clip(poly, keep):
    """Sutherland-Hodgman against one vertical edge: keep(x) says which side stays; the
    edge's longitude is keep.edge."""
    out = []
    n = len(poly)
    for i in range(n):
        cur, nxt = poly[i], poly[(i + 1) % n]
        cin, nin = keep(cur[0]), keep(nxt[0])
        if cin:
            out.append(cur)
        if cin != nin:
            t = (keep.edge - cur[0]) / (nxt[0] - cur[0])
            out.append((keep.edge, cur[1] + t * (nxt[1] - cur[1])))
    return out


class Side:
    def __init__(self, edge, below):
        self.edge, self.below = edge, below

    def __call__(self, x):
        return x <= self.edge if self.below else x >= self.edge


def area(ring):
    """Signed area in square degrees, each longitude degree shrunk by the cosine of latitude."""
    s = 0.0
    n = len(ring)
    for i in range(n):
        (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
        c = math.cos(math.radians((y1 + y2) / 2))
        s += (x1 * c) * y2 - (x2 * c) * y1
    return s / 2


def round_the_pole(u):
    """A ring that goes once round the pole (continuous longitudes, open) made to start and end
    on the date line and closed along the pole, so that it spans exactly one turn from a
    multiple of 180 degrees: the map then cuts it at its own edges, never across the land."""
    n = len(u)
    # The first edge that passes an odd multiple of 180 degrees (the closing edge too).
    start = None
    for i in range(n):
        a = u[i]
        b = unwrap([u[i], u[(i + 1) % n]])[1]
        k = math.floor((min(a[0], b[0]) + 180) / 360)
        line = 360 * k + 180
        if min(a[0], b[0]) < line <= max(a[0], b[0]):
            start = (i + 1) % n
            break
    if start is None:
        start = 0
    r = unwrap(u[start:] + u[:start])
    last, first = r[-1], unwrap([r[-1], r[0]])[1]
    line = 360 * math.floor((min(last[0], first[0]) + 180) / 360) + 180
    t = 0.0 if first[0] == last[0] else (line - last[0]) / (first[0] - last[0])
    lat = last[1] + t * (first[1] - last[1])
    # The line as the ring's start sees it and as its end sees it: one turn apart.
    begin = line + (r[0][0] - first[0])
    end = begin + (360 if r[-1][0] > r[0][0] else -360)
    pole = -90.0 if sum(p[1] for p in r) < 0 else 90.0
    return [(begin, lat)] + r + [(end, lat), (end, pole), (begin, pole)]


def cut_at_date_line(ring):
    """The ring with its longitudes kept in -180..180: a ring that passes the 180th meridian
    becomes one piece on each side; a ring round the pole (Antarctica) is closed along the
    map's bottom (or top) edge first."""
    if ring[0] == ring[-1]:
        ring = ring[:-1]
    if len(ring) < 3:
        return []
    u = unwrap(ring)
    turn = u[-1][0] - u[0][0] + (unwrap([u[-1], u[0]])[1][0] - u[-1][0])
    if abs(turn) > 300:  # goes round the pole
        u = round_the_pole(u)
        shift = -360 * math.floor((min(p[0] for p in u) + 180.5) / 360)
    else:
        mean = sum(p[0] for p in u) / len(u)
        shift = -360 * math.floor((mean + 180) / 360)
    u = [(x + shift, y) for x, y in u]
    pieces = []
    for k in (-360, 0, 360):
        p = [(x + k, y) for x, y in u]
        if max(x for x, _ in p) <= -180 or min(x for x, _ in p) >= 180:
            continue
        p = clip(p, Side(180.0, True))
        if p:
            p = clip(p, Side(-180.0, False))
        if len(p) >= 3 and abs(area(p)) > 1e-9:
            pieces.append(p)
    return pieces


def inside(ring, x, y):
    n, c = len(ring), False
    for i in range(n):
        (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            c = not c
    return c


def edge_distance(ring, x, y):
    best = 1e30
    c = math.cos(math.radians(y))
    n = len(ring)
    for i in range(n):
        (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
        ax, ay, bx, by = (x1 - x) * c, y1 - y, (x2 - x) * c, y2 - y
        dx, dy = bx - ax, by - ay
        t = 0.0 if dx == 0 and dy == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        best = min(best, px * px + py * py)
    return math.sqrt(best)


def label_point(ring):
    """A point well inside the ring: of a grid over the ring's box (searched twice, the second
    time finer round the first answer), the inside point farthest from the ring's edges."""
    xs, ys = [p[0] for p in ring], [p[1] for p in ring]
    box = (min(xs), min(ys), max(xs), max(ys))
    best, best_d = None, -1.0
    for _ in range(2):
        x0, y0, x1, y1 = box
        for i in range(25):
            for j in range(25):
                x, y = x0 + (x1 - x0) * (i + 0.5) / 25, y0 + (y1 - y0) * (j + 0.5) / 25
                if inside(ring, x, y):
                    d = edge_distance(ring, x, y)
                    if d > best_d:
                        best, best_d = (x, y), d
        if best is None:
            break
        w, h = (box[2] - box[0]) / 12, (box[3] - box[1]) / 12
        box = (best[0] - w, best[1] - h, best[0] + w, best[1] + h)
    if best is None:  # a sliver: its first point
        best = ring[0]
    return best


def fold(name):
    """The name in letters of the Western code page (Windows-1252), which the disc's text uses:
    a letter outside it loses its accent ("Cote" only where no "Côte" can be written)."""
    out = []
    for ch in unicodedata.normalize("NFC", name):
        try:
            ch.encode("cp1252")
            out.append(ch)
        except UnicodeEncodeError:
            out.append(unicodedata.normalize("NFKD", ch).encode("ascii", "ignore").decode("ascii"))
    return "".join(out)


KM_PER_DEGREE = 111.195
TOLERANCES_KM = (2.0, 0.5, 0.1)  # the finer outlines, after GMT's 10 km one
NEAR_KM = 10.0  # a place this close to its country's outline stands on it


def simplify(ring, tolerance_km):
    """Douglas-Peucker on a closed ring, distances in km (longitude shrunk by the cosine of the
    ring's middle latitude); the ring's two farthest-apart points always stay."""
    if len(ring) < 4:
        return list(ring)
    c = math.cos(math.radians(sum(p[1] for p in ring) / len(ring)))
    pts = [((x * c) * KM_PER_DEGREE, y * KM_PER_DEGREE) for x, y in ring]
    far = max(range(len(pts)), key=lambda i: (pts[i][0] - pts[0][0]) ** 2 + (pts[i][1] - pts[0][1]) ** 2)
    keep = [False] * len(pts)
    keep[0] = keep[far] = True

    def run(a, b):
        stack = [(a, b)]
        while stack:
            a, b = stack.pop()
            if b - a < 2:
                continue
            (ax, ay), (bx, by) = pts[a], pts[b % len(pts)]
            dx, dy = bx - ax, by - ay
            length = math.hypot(dx, dy)
            best, best_d = -1, -1.0
            for i in range(a + 1, b):
                px, py = pts[i]
                d = math.hypot(px - ax, py - ay) if length == 0 else abs(dx * (ay - py) - dy * (ax - px)) / length
                if d > best_d:
                    best, best_d = i, d
            if best_d > tolerance_km:
                keep[best] = True
                stack.append((a, best))
                stack.append((best, b))

    run(0, far)
    run(far, len(pts))
    return [ring[i] for i in range(len(ring)) if keep[i]]


_boxes = {}


def box_of(ring):
    key = id(ring)
    if key not in _boxes:
        _boxes[key] = (ring, min(p[0] for p in ring), min(p[1] for p in ring),
                       max(p[0] for p in ring), max(p[1] for p in ring))
    return _boxes[key][1:]


def holds(rings, x, y):
    """Even-odd over all of a country's rings (a hole ring cancels its outer ring)."""
    c = False
    for r in rings:
        x0, y0, x1, y1 = box_of(r)
        if x0 <= x <= x1 and y0 <= y <= y1 and inside(r, x, y):
            c = not c
    return c


def distance_km(rings, x, y):
    return min((edge_distance(r, x, y) for r in rings), default=1e30) * KM_PER_DEGREE


def read_places(path):
    """The sample's places by country code: (name, lon, lat)."""
    places = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or "|" not in line:
            continue
        f = line.rstrip("\n").split("|")
        places.setdefault(f[1], []).append((f[0], float(f[3]), float(f[2])))
    return places


def main():
    dcw_list, raw, output, place_list = sys.argv[1:5]
    places = read_places(place_list)
    tz_names, tz_points = {}, {}
    for line in open("/usr/share/zoneinfo/iso3166.tab", encoding="utf-8"):
        if line.startswith("#") or "\t" not in line:
            continue
        code, name = line.rstrip("\n").split("\t")[:2]
        tz_names[code] = fold(name)
    for line in open("/usr/share/zoneinfo/zone.tab", encoding="utf-8"):
        if line.startswith("#"):
            continue
        f = line.split("\t")
        if len(f) < 3 or f[0] in tz_points:
            continue
        c = f[1]
        cut = max(c.rfind("+"), c.rfind("-"))
        def deg(t):
            sign = -1 if t[0] == "-" else 1
            t = t[1:]
            d = 2 if len(t) in (4, 6) else 3
            v = int(t[:d]) + int(t[d:d + 2]) / 60 + (int(t[d + 2:d + 4]) / 3600 if len(t) > d + 2 else 0)
            return sign * v
        tz_points[f[0]] = (deg(c[cut:]), deg(c[:cut]))

    countries = []
    for line in open(dcw_list, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        continent, code, name = line.rstrip("\n").split(None, 2)
        countries.append((code, continent, tz_names.get(code, fold(name))))
    listed = {c[0] for c in countries}
    for code in sorted(tz_names):
        if code not in listed:  # no outline of its own in the chart (Hong Kong, Macau)
            countries.append((code, "AS", tz_names[code]))
    countries.sort()

    out = [
        "# Country outlines of the sample disc's atlas, from the Digital Chart of the World as",
        "# Debian's gmt-dcw package holds it (licence: LGPL-3+, see LICENCE-dcw-gmt.txt), each country",
        "# simplified to 10 km with GMT (finer where a place of sample/lists/places.txt needs it).",
        "# UTF-8, names in the letters of the Western code page. Written by scripts/make-atlas-sources;",
        "# do not edit by hand.",
        "#",
        "#   country CODE CONTINENT NAME   ISO 3166 code, continent (AF AN AS EU NA OC SA), name",
        "#   label LON LAT                 the point for its name and place: inside its largest ring",
        "#   ring N                        an outline of N points, one \"LON LAT\" line each (decimal",
        "#                                 degrees, east and north positive; closed implicitly)",
        "# A country without rings vanished at this scale (or has no outline of its own): it is",
        "# drawn as a dot at its label point.",
    ]
    # Every country's full outline (the truth a place is checked against) and its rings at the
    # coarsest level that keeps its own places on its land and off its neighbours' fill.
    full = {}
    for code, _, _ in countries:
        full[code] = [p for r in read_segments(f"{raw}/{code}.full") for p in cut_at_date_line(r)]

    def rings_at(code, level):
        if level == 0:
            source = [r for r in read_segments(f"{raw}/{code}.simple") if len(r) >= 3]
        else:
            source = [simplify(r, TOLERANCES_KM[level - 1]) for r in read_segments(f"{raw}/{code}.full")]
        pieces = []
        for r in source:
            npts = len(r) - (1 if r[0] == r[-1] else 0)
            for p in cut_at_date_line(r):
                pieces.append((abs(area(p)), npts, p))
        if not pieces:
            return []
        pieces.sort(key=lambda t: -t[0])
        mine = places.get(code, [])
        def wanted(n, p):
            return n >= KEEP_POINTS or any(inside(p, x, y) or distance_km([p], x, y) <= NEAR_KM for _, x, y in mine)
        return [pieces[0][2]] + [p for a, n, p in pieces[1:] if wanted(n, p)]

    level = {code: 0 for code, _, _ in countries}
    kept_rings = {code: rings_at(code, 0) for code, _, _ in countries}
    continent_of = {code: continent for code, continent, _ in countries}
    land_places = [(code, name, x, y) for code, mine in sorted(places.items()) for name, x, y in mine
                   if code in kept_rings and continent_of[code] != "AN"]  # the stations stand on the ice
    # A place that the simplified outline of a neighbour takes in: that neighbour is drawn finer.
    for _ in range(len(TOLERANCES_KM)):
        finer = set()
        for code, name, x, y in land_places:
            for other, rings in kept_rings.items():
                if other != code and holds(rings, x, y) and not holds(full[other], x, y):
                    finer.add(other)
        finer = {c for c in finer if level[c] < len(TOLERANCES_KM)}
        if not finer:
            break
        for c in finer:
            level[c] += 1
            kept_rings[c] = rings_at(c, level[c])
    # A place on land that its country's outline lost (an island, a strip): that piece of the
    # full outline comes back, simplified as little as it needs; an island that the chart lacks
    # is kept as a ring of 3 km round the place.
    for code, name, x, y in land_places:
        owner = [c for c in full if holds(full[c], x, y)]
        if owner and code not in owner:
            print(f"atlas-sources: {name} ({code}) lies in the outline of {', '.join(owner)}", file=sys.stderr)
        mine = kept_rings[code]
        if not mine or holds(mine, x, y) or distance_km(mine, x, y) <= NEAR_KM:
            continue
        pieces = [p for p in full[code] if inside(p, x, y) or distance_km([p], x, y) <= NEAR_KM]
        added = False
        if pieces:
            piece = min(pieces, key=lambda p: 0 if inside(p, x, y) else distance_km([p], x, y))
            if not holds(mine, piece[0][0], piece[0][1]):  # a piece apart from the rings kept
                for tolerance in TOLERANCES_KM:
                    ring = simplify(piece, tolerance)
                    if len(ring) >= 3 and (inside(ring, x, y) or distance_km([ring], x, y) <= NEAR_KM):
                        mine.append(ring)
                        added = True
                        break
        if not added:
            c = math.cos(math.radians(y))
            r = 3.0 / KM_PER_DEGREE
            mine.append([(x + r * math.cos(math.radians(a)) / c, y + r * math.sin(math.radians(a)))
                         for a in range(0, 360, 60)])
            print(f"atlas-sources: {name} ({code}) stands on no outline of the chart; kept as a small island",
                  file=sys.stderr)
    finer_list = sorted(f"{c}:{TOLERANCES_KM[l - 1]}" for c, l in level.items() if l > 0)
    if finer_list:
        print("atlas-sources: finer outlines (km): " + " ".join(finer_list), file=sys.stderr)

    total_rings = total_points = kept = 0
    for code, continent, name in countries:
        rings = kept_rings[code]
        if rings:
            label = label_point(rings[0])
        else:
            whole = sorted(full[code], key=lambda p: -abs(area(p)))
            if whole:
                label = label_point(whole[0])
            elif code in tz_points:
                label = tz_points[code]
            else:
                print(f"atlas-sources: {code} {name}: no outline and no point, left out", file=sys.stderr)
                continue
        out.append(f"country {code} {continent} {name}")
        out.append(f"label {label[0]:.3f} {label[1]:.3f}")
        if rings:
            kept += 1
        for r in rings:
            pts = []
            for x, y in r:
                t = f"{x:.3f} {y:.3f}"
                if not pts or pts[-1] != t:
                    pts.append(t)
            if len(pts) > 1 and pts[0] == pts[-1]:
                pts.pop()
            if len(pts) < 3:
                continue
            out.append(f"ring {len(pts)}")
            out.extend(pts)
            total_rings += 1
            total_points += len(pts)
    open(output, "w", encoding="utf-8").write("\n".join(out) + "\n")
    print(f"atlas-sources: {len(countries)} countries, {kept} with an outline, {total_rings} rings, "
          f"{total_points} points", file=sys.stderr)


if __name__ == "__main__":
    main()
