#!/usr/bin/env python3
"""Writes a large synthetic catalogue for timing the search and the listing.

    make_catalogue.py FOLDER RECORDS [--shape magazine|czech|series] [--repeat]
                      [--medium Casopis|CD|DVD] [--sections 13]
                      [--hit-rate 0.01] [--hit-word Zorvikon] [--seed 1]

FOLDER gets Data/Sekce.ini and the record files of one medium, RECORDS lines
spread evenly over its sections, in windows-1250 with CR LF line ends, as the
catalogue made on Windows has them. After the numbered sections comes the
medium's " speciál" entry, which names no record file; a disc also gets two
small special sections, so that its search runs through the recovery as it
does on the real catalogue. Each section's cached count ("Polozek<n>") is its
number of records.

Two shapes of record: "magazine" (the default) writes titles of one to three
words and a number, about 26 bytes a record; "czech" writes titles of four to
six Czech words, diacritics in most of them, and numbers in the middle
columns, 40 to 50 bytes a record, and unless told otherwise puts them into 10
sections of the CD. "series" writes titles as a real catalogue has them for
a series of games: a series name of two to five Czech words (a few hundred
series, skewed so that the largest have thousands of titles in a million),
a part number and a subtitle of two to four words, so that many titles share
their first 20 to 40 bytes; like "czech", on 10 sections of the CD.

With --repeat, a title stands in several rows, as one game does in a real
catalogue (its review, preview, tips, demo, patch): the titles of the shape
are made once, one for every REPEAT_ROWS records on average, and each record
takes one of them at random, in whichever section it falls, with its own
issue and last column. So a million records hold about 230,000 distinct
titles, and most sorted neighbours are the same title.

A share of --hit-rate of the titles holds --hit-word; no record holds the
text "Quetzal" (the vocabulary has no "Q"), so that serves as a search text
without hits. The same seed writes the same files.
"""

import argparse
import os
import random

WORDS = [
    "Doom", "Mafia", "Hitman", "Černobyl", "Klíč", "Šachy", "Zaklínač", "Civilizace", "Operace", "Útočník",
    "Hra", "Dobyvatel", "Vlak", "Řeka", "Žralok", "Ďábel", "Ťuhýk", "Kůň", "Příběh", "Válka", "Město",
    "Rytíř", "Duch", "Hvězda", "Pevnost", "Sever", "Jih", "Oheň", "Led", "Stín", "Tanky", "Letadla",
    "Rallye", "Fotbal", "Hokej", "Golf", "Tenis", "Závod", "Farma", "Kosmos", "Robot", "Drak", "Meč",
    "Ostrov", "Poklad", "Pirát", "Vesmír", "Legenda", "Kronika", "Návrat", "Pomsta", "Útěk", "Tajemství",
]
SECTION_NAMES = [
    "Recenze", "Preview", "Návody", "Tipy a triky", "Hardware", "Rozhovory", "Publicistika", "Dema",
    "Patche", "Videa", "Češtiny", "Módy", "Utility", "Ovladače",
]
# Czech words for the "czech" shape, most with diacritics; none holds a "Q".
CZECH_WORDS = [
    "Příběh", "Žluťoučký", "kůň", "úpěl", "ďábelské", "ódy", "Černá", "hvězda", "Šílený", "rychlý",
    "Řešení", "Zámek", "Údolí", "Věž", "Dům", "Měsíc", "Světlo", "Stíny", "Tajná", "Válečná", "Ztracená",
    "Hrdinové", "Čarodějův", "Učeň", "Poslední", "Bitva", "Pevnost", "Říše", "Drak", "Meč", "Křídla",
    "Ohně", "Ledová", "Země", "Večerní", "Píseň", "Malá", "Velká", "Zlatá", "Stříbrná", "Kouzelný",
    "Les", "Robot", "Vesmír", "Návrat", "Pomsta", "Útěk", "Tajemství", "Kronika", "Legenda", "Ostrov",
    "Poklad", "Pirát", "Rytíř", "Duch", "Řeka", "Žralok", "Město", "Válka", "Lékař",
]
COLUMN2 = {"Casopis": "Strana:", "CD": "Verze:", "DVD": "Verze:"}


def record(rng, hit, hit_word, disc):
    words = rng.choices(WORDS, k=rng.randint(1, 3))
    if hit:
        words.insert(rng.randint(0, len(words)), hit_word)
    title = " ".join(words) + " " + str(rng.randrange(1000))
    issue = "%d/%02d" % (rng.randint(1, 12), rng.randint(0, 12))
    third = ("%d.%d" % (rng.randint(0, 9), rng.randint(0, 99))) if disc else str(rng.randint(1, 150))
    return "%s\t%s\t%s\r\n" % (title, issue, third)


def czech_record(rng, hit, hit_word, disc):
    words = rng.choices(CZECH_WORDS, k=rng.randint(4, 6))
    if hit:
        words[rng.randrange(len(words))] = hit_word
    title = " ".join(words)
    issue = "%d/%d" % (rng.randint(1, 12), rng.randint(1995, 2012))
    third = ("%d.%d" % (rng.randint(0, 9), rng.randint(0, 99))) if disc else str(rng.randint(1, 150))
    return "%s\t%s\t%s\r\n" % (title, issue, third)


SERIES_COUNT = 300


def series_names(seed):
    """The series of the "series" shape: names of two to five Czech words,
    the same for every section of one catalogue."""
    rng = random.Random(seed * 7919 + 17)
    names = set()
    while len(names) < SERIES_COUNT:
        names.add(" ".join(rng.choices(CZECH_WORDS, k=rng.randint(2, 5))))
    return sorted(names)


SERIES = series_names(1)
# Zipf-like weights: the first series is the largest, the last ones have a
# few titles in a million.
SERIES_WEIGHTS = [1.0 / (k + 1) for k in range(SERIES_COUNT)]


def series_record(rng, hit, hit_word, disc):
    series = rng.choices(SERIES, weights=SERIES_WEIGHTS)[0]
    subtitle = rng.choices(CZECH_WORDS, k=rng.randint(2, 4))
    if hit:
        subtitle[rng.randrange(len(subtitle))] = hit_word
    title = "%s %d: %s" % (series, rng.randint(1, 12), " ".join(subtitle))
    issue = "%d/%d" % (rng.randint(1, 12), rng.randint(1995, 2012))
    third = ("%d.%d" % (rng.randint(0, 9), rng.randint(0, 99))) if disc else str(rng.randint(1, 150))
    return "%s\t%s\t%s\r\n" % (title, issue, third)


RECORD_MAKERS = {"magazine": record, "czech": czech_record, "series": series_record}

# Records a title on average with --repeat: a pool of records / REPEAT_ROWS
# titles, drawn at random, leaves about 230,000 distinct ones in a million
# records.
REPEAT_ROWS = 4.3


class Repeated:
    """A record maker that reuses the titles of a pool made by another one:
    the pool's titles are made first (a --hit-rate share of them holding
    the hit word), then each record draws one of them."""

    def __init__(self, make, records, rng, hit_rate, hit_word, disc):
        pool = max(1, round(records / REPEAT_ROWS))
        self.titles = [make(rng, rng.random() < hit_rate, hit_word, disc).split("\t", 1)[0] for _ in range(pool)]
        self.make = make

    def __call__(self, rng, hit, hit_word, disc):
        line = self.make(rng, False, hit_word, disc)
        return self.titles[rng.randrange(len(self.titles))] + line[line.index("\t"):]


def write_section(path, count, rng, hit_rate, hit_word, disc, shape="magazine"):
    make = RECORD_MAKERS[shape] if isinstance(shape, str) else shape
    with open(path, "wb") as out:
        chunk = []
        for _ in range(count):
            chunk.append(make(rng, rng.random() < hit_rate, hit_word, disc))
            if len(chunk) == 20000:
                out.write("".join(chunk).encode("cp1250"))
                chunk = []
        out.write("".join(chunk).encode("cp1250"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("records", type=int)
    parser.add_argument("--shape", choices=sorted(RECORD_MAKERS), default="magazine")
    parser.add_argument("--repeat", action="store_true", help="each title in about four records")
    parser.add_argument("--medium", choices=["Casopis", "CD", "DVD"])
    parser.add_argument("--sections", type=int)
    parser.add_argument("--hit-rate", type=float, default=0.01)
    parser.add_argument("--hit-word", default="Zorvikon")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    czech = args.shape in ("czech", "series")
    if args.medium is None:
        args.medium = "CD" if czech else "Casopis"
    if args.sections is None:
        args.sections = 10 if czech else 13

    rng = random.Random(args.seed)
    medium = args.medium
    disc = medium != "Casopis"
    data = os.path.join(args.folder, "Data")
    os.makedirs(os.path.join(data, medium, "Extra"), exist_ok=True)

    shape = args.shape
    if args.repeat:
        shape = Repeated(RECORD_MAKERS[args.shape], args.records, rng, args.hit_rate, args.hit_word, disc)

    index = ["[%s]" % medium, "Pocet sekci=%d" % (args.sections + 1)]
    base, extra = divmod(args.records, args.sections)
    for n in range(1, args.sections + 1):
        count = base + (1 if n <= extra else 0)
        name = "s%02d.txt" % n
        write_section(os.path.join(data, medium, name), count, rng, args.hit_rate, args.hit_word, disc, shape)
        index += [
            "Sekce%d=%s" % (n, SECTION_NAMES[(n - 1) % len(SECTION_NAMES)]),
            "Cesta%d=\\Data\\%s\\%s" % (n, medium, name),
            "Sloupcu%d=3" % n,
            "Sloupec%d_0=Název:" % n,
            "Sloupec%d_1=Číslo ZK:" % n,
            "Sloupec%d_2=%s" % (n, COLUMN2[medium]),
            "Polozek%d=%d" % (n, count),
        ]
    index.append("Sekce%d=speciál" % (args.sections + 1))
    if disc:
        index += ["", "[%s Special]" % medium, "Pocet sekci=2"]
        for n in (1, 2):
            name = "special%d.txt" % n
            write_section(os.path.join(data, medium, "Extra", name), 1000, rng, args.hit_rate, args.hit_word, disc,
                          shape)
            index += ["Sekce%d=Speciál %d" % (n, n), "Cesta%d=\\Data\\%s\\Extra\\%s" % (n, medium, name)]
    with open(os.path.join(data, "Sekce.ini"), "wb") as out:
        out.write(("\r\n".join(index) + "\r\n").encode("cp1250"))


if __name__ == "__main__":
    main()
