#!/usr/bin/env python3
"""Writes the synthetic stand-in for the exam office's result list.

No real person is in it: names, ID numbers, ticket numbers and scores are drawn
from a fixed seed, so the same file comes out on every run. The figures the
program is built around (how many rows, how many names repeat, how the scores
are spread over their forms) are fixed below and met exactly, not by chance.

    python3 tools/generate_candidates.py > candidates/data/candidates.csv

`--rows N` (N above 2455) appends rows of the same forms after those, up to
N in all, for a list as long as the program can hold:

    python3 tools/generate_candidates.py --rows 32766 > /tmp/largest.csv
"""

import csv
import datetime
import io
import random
import sys

SEED = 20200725

ROWS = 2455
ID_ENDING_IN_X = 226
TWO_CHAR_ROWS, THREE_CHAR_ROWS, FOUR_CHAR_ROWS = 543, 1911, 1
# 76 names shared by 167 rows: 64 twice, 9 three times, 3 four times.
SHARED_NAMES = [2] * 64 + [3] * 9 + [4] * 3
GBK_ONLY_NAME_ROWS = 11
DECIMAL_ROWS, WHOLE_ROWS, ABSENT_ROWS, BANNED_ROWS = 1755, 210, 481, 3
BONUS_DECIMAL_ROWS, BONUS_WHOLE_ROWS = 4, 2
DISTINCT_SCORES = 438
DISTINCT_WHOLE = 58  # the rest of the distinct scores are decimals
LOWEST, HIGHEST = "19.5", "89.8"

ABSENT, BANNED, BONUS = "0(缺考)", "0(违纪)", "(退役士兵加10分)"

SURNAMES = (
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘"
    "于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江"
    "尹薛阎段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
)
GIVEN = (
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂兰玲丹萍华红建文辉力宇鹏飞"
    "玉凤燕晶婷雪琳慧颖倩佳欣怡思雨梦琪涵晨阳浩然俊博轩子豪宏志诚峰波斌亮健"
    "海林云春晓梅莉丽珍琴惠蓉娇璐露瑶月新国庆家乐嘉欢悦雅洁淑媛璇蕾薇茜菲"
)
# Given-name characters that GBK has and GB 2312 lacks, as parents pick them.
GBK_ONLY_GIVEN = "喆堃珺玥祎晞瑄琤燊淏昇"
COMPOUND_SURNAME_NAME = "欧阳思琪"

# A few townships of the county; the codes have the shape of real area codes.
AREA_CODES = ["431021", "431022", "431023", "431024", "431025", "431081"]
# Posts of the recruitment: primary, secondary and kindergarten subjects.
POSTS = ["01", "02", "03", "04", "05", "06", "07", "08", "11", "12", "13", "21", "22"]
WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]


def check_character(body):
    return "10X98765432"[sum(int(d) * w for d, w in zip(body, WEIGHTS)) % 11]


def make_names(rng):
    """Returns the name column, before the rows are shuffled."""
    seen = set()

    def fresh(length):
        while True:
            name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(length - 1))
            if name not in seen:
                seen.add(name)
                return name

    names = [COMPOUND_SURNAME_NAME]
    seen.add(COMPOUND_SURNAME_NAME)
    two, three = TWO_CHAR_ROWS, THREE_CHAR_ROWS
    # Shared names are mostly the short, common ones.
    for i, times in enumerate(SHARED_NAMES):
        length = 2 if i % 3 != 2 else 3
        name = fresh(length)
        names += [name] * times
        if length == 2:
            two -= times
        else:
            three -= times
    for ch in GBK_ONLY_GIVEN:
        name = rng.choice(SURNAMES) + rng.choice(GIVEN) + ch
        assert name not in seen
        seen.add(name)
        names.append(name)
        three -= 1
    names += [fresh(2) for _ in range(two)]
    names += [fresh(3) for _ in range(three)]
    return names


def make_ids(rng, rows=ROWS, seen=None):
    ids, seen = [], set() if seen is None else seen
    while len(ids) < rows:
        want_x = len(ids) < ID_ENDING_IN_X
        birth = datetime.date(1985, 1, 1) + datetime.timedelta(days=rng.randrange(15 * 365))
        body = rng.choice(AREA_CODES) + birth.strftime("%Y%m%d") + f"{rng.randrange(1000):03d}"
        number = body + check_character(body)
        if (number[-1] == "X") == want_x and number not in seen:
            seen.add(number)
            ids.append(number)
    return ids


def make_tickets(rng, rows=ROWS, taken=frozenset()):
    tickets = set()
    while len(tickets) < rows:
        # year, post, examination room, seat
        ticket = f"2020{rng.choice(POSTS)}{rng.randrange(1, 120):03d}{rng.randrange(1, 31):02d}"
        if ticket not in taken:
            tickets.add(ticket)
    return sorted(tickets)


def make_scores(rng):
    def plausible(lo, hi):
        while True:
            v = rng.gauss(61.0, 11.5)
            if lo <= v <= hi:
                return v

    decimals = [f"{t / 10:.1f}" for t in range(195, 899) if t % 10]
    wholes = [str(n) for n in range(20, 90)]
    distinct_decimal = DISTINCT_SCORES - 2 - BONUS_DECIMAL_ROWS - BONUS_WHOLE_ROWS - DISTINCT_WHOLE

    def pick(pool, count, must=()):
        chosen = set(must)
        while len(chosen) < count:
            v = plausible(float(pool[0]), float(pool[-1]))
            chosen.add(min(pool, key=lambda p: abs(float(p) - v)))
        return sorted(chosen, key=float)

    decimal_set = pick(decimals, distinct_decimal, must=(LOWEST, HIGHEST))
    whole_set = pick(wholes, DISTINCT_WHOLE)

    def spread(values, rows):
        out = list(values)
        centre = [v for v in values if 40 <= float(v) <= 80]
        while len(out) < rows:
            out.append(rng.choice(centre))
        return out

    scores = spread(decimal_set, DECIMAL_ROWS) + spread(whole_set, WHOLE_ROWS)
    scores += [ABSENT] * ABSENT_ROWS + [BANNED] * BANNED_ROWS
    scores += [s + BONUS for s in ("78.4", "71.6", "66.3", "83.1")]
    scores += [s + BONUS for s in ("74", "69")]
    assert len(scores) == ROWS
    return scores


def extra_rows(rng, count, tickets, ids):
    """Rows after the profiled ones: new keys, common names and scores."""
    new_tickets = make_tickets(rng, count, frozenset(tickets))
    rng.shuffle(new_tickets)
    new_ids = make_ids(rng, count, set(ids))
    for ticket, number in zip(new_tickets, new_ids):
        name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.choice((1, 2))))
        yield ticket, name, number, f"{rng.randrange(20, 90)}.{rng.randrange(1, 10)}"


def main():
    rows = ROWS
    if sys.argv[1:2] == ["--rows"] and len(sys.argv) == 3 and int(sys.argv[2]) >= ROWS:
        rows = int(sys.argv[2])
    elif len(sys.argv) > 1:
        raise SystemExit(__doc__)
    rng = random.Random(SEED)
    names, ids, tickets, scores = make_names(rng), make_ids(rng), make_tickets(rng), make_scores(rng)
    for column in (names, ids, tickets, scores):
        rng.shuffle(column)
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(["准考证号", "姓名", "身份证号", "成绩"])
    writer.writerows(zip(tickets, names, ids, scores))
    writer.writerows(extra_rows(random.Random(SEED + 1), rows - ROWS, tickets, ids))
    sys.stdout.buffer.write(out.getvalue().encode("utf-8"))


if __name__ == "__main__":
    main()
