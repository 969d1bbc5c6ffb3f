#!/usr/bin/env python3
"""Independent decoding of an NMEA log for the importer's tests.

For each log given, prints 'log path', 'lines N', then 'utc ticks year month day' for the first good ZDA sentence
with a time and a real date, then one
'gps ticks quality lat lon alt sdlat sdlon sdalt geoid' line per GGA/GST pair of the same time
whose GGA has a fix.
"""
import datetime
import re
import sys

NUMBER = re.compile(r'\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)')
INTEGER = re.compile(r'\s*([+-]?\d+)')
DAY = 864 * 10**9


def num(text):
    m = NUMBER.match(text)
    return float(m.group(1)) if m else 0.0


def whole(text):
    m = INTEGER.match(text)
    return int(m.group(1)) if m else 0


def checksum_ok(line):
    if '*' not in line:
        return False
    body, _, tail = line[1:].partition('*')
    x = 0
    for b in body.encode('latin-1'):
        x ^= b
    try:
        return int(tail[:2], 16) == x
    except ValueError:
        return False


class Clock:
    """Times of day that go on growing across midnights.

    A fall of more than a few minutes from the latest time is a new day; a step ahead to
    within minutes of a whole day is a late line of the day before; an empty or unreadable
    time, or a first time of exactly midnight, sets nothing.
    """
    SLACK = 5 * 60 * 10**7

    def __init__(self):
        self.latest = None
        self.days = 0

    def ticks(self, field):
        if not re.match(r'\d{6}', field) or whole(field[0:2]) >= 24 or whole(field[2:4]) >= 60 or num(field[4:]) >= 61:
            return self.days * DAY, False
        t = int(((whole(field[0:2]) * 3600 + whole(field[2:4]) * 60) + num(field[4:])) * 10**7)
        if self.latest is None:
            if t == 0:
                return 0, True
            self.latest = t
            return t + self.days * DAY, True
        step = t - self.latest
        if step > DAY - self.SLACK:
            return t + (self.days - 1) * DAY, True
        if step < -self.SLACK:
            self.days += 1
            self.latest = t
        elif step > 0:
            self.latest = t
        return t + self.days * DAY, True


def plausible_date(day, month, year):
    try:
        datetime.date(year, month, day)
    except ValueError:
        return False
    return year >= 1980


def main(path):
    data = open(path, 'rb').read().decode('latin-1')
    clock = Clock()
    count = 0
    gga = gst = None
    zda_done = False
    out = []
    for line in data.split('\n'):
        if line.endswith('\r'):
            line = line[:-1]
        if not line:
            continue
        count += 1
        kind = line[3:6] if len(line) >= 6 else ''
        if kind not in ('GGA', 'GST', 'ZDA') or not checksum_ok(line):
            continue
        f = line.split('*')[0].split(',')
        t, has_time = clock.ticks(f[1])
        if kind == 'ZDA':
            day, month, year = whole(f[2]), whole(f[3]), whole(f[4])
            if not zda_done and has_time and plausible_date(day, month, year):
                zda_done = True
                out.append('utc %d %d %d %d' % (t, year, month, day))
            continue
        if kind == 'GGA':
            lat = whole(f[2][:2]) + num(f[2][2:]) / 60
            if f[3].startswith('S'):
                lat = -lat
            lon = whole(f[4][:3]) + num(f[4][3:]) / 60
            if f[5].startswith('W'):
                lon = -lon
            quality = whole(f[6][:1])
            fix = quality != 0 and f[2] != '' and f[4] != ''
            gga = (t, quality, lat, lon, num(f[9]), num(f[11]), fix)
            if gst is not None and gst[0] < t:
                gst = None
        elif gst is None:
            gst = (t, num(f[6]), num(f[7]), num(f[8]))
        if gga is not None and gst is not None and gga[0] == gst[0]:
            if gga[6]:
                out.append('gps %d %d %.12f %.12f %.6f %.6f %.6f %.6f %.6f' %
                           (gga[0], gga[1], gga[2], gga[3], gga[4], gst[1], gst[2], gst[3], gga[5]))
            gga = gst = None
    print('lines %d' % count)
    print('\n'.join(out))


if __name__ == '__main__':
    for log in sys.argv[1:]:
        print('log %s' % log)
        main(log)
