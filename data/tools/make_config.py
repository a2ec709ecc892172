#!/usr/bin/env python3
"""Writes data/config.xml, the hardware table of the ZQ transmitters.

For every model, chemistry and cell count the table holds the power limits and, for each of the
eight channels, the optimal power (percent of the power range) and two fourth-degree polynomials of
the absolute power x: battery life in hours and open-air range in feet.

The curves come from a small physical model and are fitted over the entry's power range:
- life = capacity / current, the current rising with the transmit power;
- range grows with the square root of the radiated power.
Larger and more numerous cells and Lithium cells hold more charge; the channels differ by a few
percent. The script checks that every life curve falls and every range curve rises over the whole
power range before it writes anything.

Run from anywhere: python3 data/tools/make_config.py
"""

import math
import pathlib

VERSION = "1.0"

# Model code -> (cell size, usable capacity of one Alkaline cell in mAh, current at the lowest
# power in mA, open-air range in feet at full power).
MODELS = {
    100: ("N", 1000.0, 0.80, 900.0),
    200: ("AA", 2700.0, 2.00, 1500.0),
    300: ("C", 7000.0, 5.00, 2200.0),
    400: ("D", 15000.0, 9.00, 3000.0),
}

ALKALINE, LITHIUM = 1, 2
LITHIUM_CAPACITY = 1.25  # Lithium cells against Alkaline cells of the same size

# Power limits per model and chemistry (the duty ranges of the transmitter record); cell counts.
GRID = {
    (100, ALKALINE): ((20.0, 70.0), (1, 2)),
    (200, ALKALINE): ((10.0, 90.0), (1, 2, 3, 4)),
    (200, LITHIUM): ((10.0, 60.0), (1, 2, 3, 4)),
    (300, ALKALINE): ((10.0, 90.0), (1, 2, 3, 4)),
    (300, LITHIUM): ((10.0, 70.0), (1, 2, 3, 4)),
    (400, ALKALINE): ((10.0, 90.0), (1, 2, 3, 4)),
    (400, LITHIUM): ((10.0, 70.0), (1, 2, 3, 4)),
}

# Channel 0 (Legacy) and channels 1 to 7: optimal power in percent, life and range factors.
OPTIMAL = (60.0, 55.0, 58.0, 62.0, 65.0, 68.0, 70.0, 57.0)
LIFE_FACTOR = (1.00, 0.98, 1.03, 0.97, 1.02, 0.99, 1.04, 0.96)
RANGE_FACTOR = (0.95, 1.00, 1.02, 0.97, 1.04, 0.99, 1.03, 1.01)

SAMPLES = 41


def current_ma(model, x):
    """Current drawn at absolute power x (10 to 90)."""
    base = MODELS[model][2]
    share = max(x - 10.0, 0.0) / 80.0
    return base * (1.0 + 4.0 * share ** 1.2)


def life_hours(model, chemistry, cells, channel, x):
    capacity = MODELS[model][1] * cells * (LITHIUM_CAPACITY if chemistry == LITHIUM else 1.0)
    return capacity / current_ma(model, x) * LIFE_FACTOR[channel]


def range_feet(model, cells, channel, x):
    full = MODELS[model][3] * RANGE_FACTOR[channel] * (1.0 + 0.03 * (cells - 1))
    return full * (0.25 + 0.75 * math.sqrt((x - 5.0) / 85.0))


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting."""
    n = len(vector)
    a = [row[:] + [value] for row, value in zip(matrix, vector)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for row in range(col + 1, n):
            factor = a[row][col] / a[col][col]
            for k in range(col, n + 1):
                a[row][k] -= factor * a[col][k]
    result = [0.0] * n
    for row in reversed(range(n)):
        result[row] = (a[row][n] - sum(a[row][k] * result[k] for k in range(row + 1, n))) / a[row][row]
    return result


def fit(function, low, high):
    """Least-squares quartic of function over [low, high]; coefficients c0..c4 of c0*x^4 + ... + c4.

    The fit runs on t = (x - low) / (high - low) for conditioning and is then expanded in x.
    """
    ts = [i / (SAMPLES - 1) for i in range(SAMPLES)]
    ys = [function(low + t * (high - low)) for t in ts]
    normal = [[sum(t ** (i + j) for t in ts) for j in range(5)] for i in range(5)]
    right = [sum(y * t ** i for t, y in zip(ts, ys)) for i in range(5)]
    in_t = solve(normal, right)  # a0 + a1 t + ... + a4 t^4
    # Expand a_k ((x - low) / w)^k into powers of x.
    width = high - low
    in_x = [0.0] * 5  # b0 + b1 x + ... + b4 x^4
    for k, a in enumerate(in_t):
        for j in range(k + 1):
            in_x[j] += a * math.comb(k, j) * (-low) ** (k - j) / width ** k
    return [in_x[4], in_x[3], in_x[2], in_x[1], in_x[0]]


def evaluate(coefficients, x):
    c0, c1, c2, c3, c4 = coefficients
    return c0 * x ** 4 + c1 * x ** 3 + c2 * x ** 2 + c3 * x + c4


def check(coefficients, function, low, high, rising, what):
    previous = None
    for i in range(201):
        x = low + (high - low) * i / 200
        value = evaluate(coefficients, x)
        if value <= 0:
            raise SystemExit(f"{what}: not positive at {x}")
        if abs(value - function(x)) > 0.02 * function(x):
            raise SystemExit(f"{what}: fit off by more than 2 percent at {x}")
        if previous is not None and (value <= previous if rising else value >= previous):
            raise SystemExit(f"{what}: not {'rising' if rising else 'falling'} at {x}")
        previous = value


def number(value):
    return f"{value:.10g}"


def curve_text(coefficients):
    return "|".join(number(c) for c in coefficients)


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f'<ZQHWConfig version="{VERSION}">']
    for (model, chemistry), ((low, high), cell_counts) in sorted(GRID.items()):
        for cells in cell_counts:
            key = model // 100 * 10000 + chemistry * 1000 + cells * 10
            lines.append(f'  <config key="{key}">')
            lines.append(f'    <limits min="{number(low)}" max="{number(high)}"/>')
            for channel in range(8):
                def life(x):
                    return life_hours(model, chemistry, cells, channel, x)

                def reach(x):
                    return range_feet(model, cells, channel, x)

                life_curve = fit(life, low, high)
                range_curve = fit(reach, low, high)
                check(life_curve, life, low, high, False, f"{key} channel {channel} life")
                check(range_curve, reach, low, high, True, f"{key} channel {channel} range")
                lines.append(f'    <frequency enum="{channel}">')
                lines.append(f'      <optimal val="{number(OPTIMAL[channel])}"/>')
                lines.append(f'      <life>{curve_text(life_curve)}</life>')
                lines.append(f'      <range>{curve_text(range_curve)}</range>')
                lines.append('    </frequency>')
            lines.append('  </config>')
    lines.append('</ZQHWConfig>')
    target = pathlib.Path(__file__).resolve().parent.parent / "config.xml"
    target.write_text("\n".join(lines) + "\n", encoding="utf-8", newline="\n")
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
