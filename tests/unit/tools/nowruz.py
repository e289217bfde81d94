#!/usr/bin/env python3
"""Computes the first day (Nowruz) of each Persian solar year from the March equinox.

This is the reference the date tests compare our Jalali arithmetic with, so it is
deliberately built from first principles and shares nothing with the C++ code:

* the instant of the March equinox comes from the method of J. Meeus, "Astronomical
  Algorithms" (2nd ed.), chapter 27: the mean equinox polynomial for the years
  1000..3000 (table 27.B) corrected by the 24 periodic terms of table 27.C. The result
  is in Terrestrial (Dynamical) Time; Meeus quotes an error below one minute for
  1951..2050, and it stays within about a minute for the rest of this century;
* Universal Time = TT - delta T, with the polynomial expressions of Espenak and Meeus
  (used by NASA's eclipse canon). delta T after today is an extrapolation: its
  uncertainty grows to roughly a minute by 2100;
* the Iranian rule: the year begins on the day (Iran Standard Time, UTC+3:30, which is
  mean solar time at the 52.5 degrees east meridian) on which the equinox falls before
  noon; an equinox at or after noon starts the year on the next day.

Years whose equinox falls within NEAR_NOON_MINUTES of noon are flagged. The model itself
is good to about a minute (a cross-check against the VSOP87 solar theory agreed within
45 seconds over 1949..2102), but the rule is stated in more than one way: apparent noon
at 52.5 E comes about 7.5 minutes after mean noon in late March, and apparent noon at
Tehran (51.4 E) about 12 minutes after. An equinox inside that window, or within the
model's error of it, starts a different day under a different reading of the rule, so a
disagreement in such a year is a question for the source, not a bug.

Usage: nowruz.py [FIRST_YEAR LAST_YEAR] > ../data/nowruz.csv   (Jalali years, inclusive)
Standard library only.
"""

import math
import sys

NEAR_NOON_MINUTES = 15.0
IRST_OFFSET_DAYS = 3.5 / 24.0

# Table 27.C: amplitude A, phase B (degrees), rate C (degrees per Julian century).
PERIODIC_TERMS = (
    (485, 324.96, 1934.136),
    (203, 337.23, 32964.467),
    (199, 342.08, 20.186),
    (182, 27.85, 445267.112),
    (156, 73.14, 45036.886),
    (136, 171.52, 22518.443),
    (77, 222.54, 65928.934),
    (74, 296.72, 3034.906),
    (70, 243.58, 9037.513),
    (58, 119.81, 33718.147),
    (52, 297.17, 150.678),
    (50, 21.02, 2281.226),
    (45, 247.54, 29929.562),
    (44, 325.15, 31555.956),
    (29, 60.93, 4443.417),
    (18, 155.12, 67555.328),
    (17, 288.79, 4562.452),
    (16, 198.04, 62894.029),
    (14, 199.76, 31436.921),
    (12, 95.39, 14577.848),
    (12, 287.11, 31931.756),
    (12, 320.81, 34777.259),
    (9, 227.73, 1222.114),
    (8, 15.45, 16859.074),
)


def march_equinox_jde(year):
    """Julian Ephemeris Day (TT) of the March equinox of a Gregorian year in 1000..3000."""
    if not 1000 <= year <= 3000:
        raise ValueError("the mean-equinox polynomial used here covers 1000..3000")
    y = (year - 2000) / 1000.0
    jde0 = 2451623.80984 + 365242.37404 * y + 0.05169 * y**2 - 0.00411 * y**3 - 0.00057 * y**4
    t = (jde0 - 2451545.0) / 36525.0
    w = math.radians(35999.373 * t - 2.47)
    dlambda = 1 + 0.0334 * math.cos(w) + 0.0007 * math.cos(2 * w)
    s = sum(a * math.cos(math.radians(b + c * t)) for a, b, c in PERIODIC_TERMS)
    return jde0 + 0.00001 * s / dlambda


def delta_t_seconds(decimal_year):
    """TT - UT in seconds (Espenak & Meeus polynomials) for 1941..2150."""
    y = decimal_year
    if 1941 <= y < 1961:
        t = y - 1950
        return 29.07 + 0.407 * t - t**2 / 233 + t**3 / 2547
    if 1961 <= y < 1986:
        t = y - 1975
        return 45.45 + 1.067 * t - t**2 / 260 - t**3 / 718
    if 1986 <= y < 2005:
        t = y - 2000
        return (63.86 + 0.3345 * t - 0.060374 * t**2 + 0.0017275 * t**3 + 0.000651814 * t**4
                + 0.00002373599 * t**5)
    if 2005 <= y < 2050:
        t = y - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t**2
    if 2050 <= y <= 2150:
        return -20 + 32 * ((y - 1820) / 100) ** 2 - 0.5628 * (2150 - y)
    raise ValueError("delta T is only tabulated here for 1941..2150")


def civil_from_jdn(jdn):
    """Gregorian (year, month, day) of a Julian Day Number (Fliegel & Van Flandern)."""
    a = jdn + 32044
    b = (4 * a + 3) // 146097
    c = a - 146097 * b // 4
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    day = e - (153 * m + 2) // 5 + 1
    month = m + 3 - 12 * (m // 10)
    year = 100 * b + d - 4800 + m // 10
    return year, month, day


def nowruz(jalali_year):
    """(Gregorian date of 1 Farvardin, equinox as IRST (date, minutes after midnight))."""
    gyear = jalali_year + 621
    jd_tt = march_equinox_jde(gyear)
    jd_ut = jd_tt - delta_t_seconds(gyear + 0.21) / 86400.0
    # A Julian Day starts at noon UT; shifting by half a day makes floor() give the civil day.
    local = jd_ut + IRST_OFFSET_DAYS + 0.5
    local_day = math.floor(local)
    minutes = (local - local_day) * 1440.0
    first_day = local_day if minutes < 720.0 else local_day + 1
    return civil_from_jdn(first_day), (civil_from_jdn(local_day), minutes)


def main(argv):
    first, last = (int(argv[1]), int(argv[2])) if len(argv) == 3 else (1328, 1481)
    out = sys.stdout
    out.write("# Nowruz (1 Farvardin) per Jalali year, from the astronomical March equinox.\n")
    out.write("# Generated by tests/unit/tools/nowruz.py; see that script for the method.\n")
    out.write("# equinox_irst is the equinox in Iran Standard Time (UTC+3:30); the year starts\n")
    out.write("# that day when it is before 12:00, else the next day. near_noon marks equinoxes\n")
    out.write("# within %d minutes of noon, where the model's error or another reading of the\n"
              % NEAR_NOON_MINUTES)
    out.write("# noon rule (apparent rather than mean noon) could start the year on another day.\n")
    out.write("jalali_year,nowruz,equinox_irst,minutes_from_noon,near_noon\n")
    flagged = []
    for jy in range(first, last + 1):
        (gy, gm, gd), ((ey, em, ed), minutes) = nowruz(jy)
        seconds = round(minutes * 60)
        stamp = "%04d-%02d-%02dT%02d:%02d:%02d" % (ey, em, ed, seconds // 3600, seconds // 60 % 60,
                                                   seconds % 60)
        from_noon = minutes - 720.0
        near = abs(from_noon) < NEAR_NOON_MINUTES
        if near:
            flagged.append("%d (%+.1f min)" % (jy, from_noon))
        out.write("%d,%04d-%02d-%02d,%s,%+.1f,%d\n" % (jy, gy, gm, gd, stamp, from_noon, int(near)))
    sys.stderr.write("near noon: %s\n" % (", ".join(flagged) if flagged else "none"))


if __name__ == "__main__":
    main(sys.argv)
