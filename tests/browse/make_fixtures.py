#!/usr/bin/env python3
"""Writes the small catalogues that the browsing tests open.

Each catalogue is a folder tests/fixtures/<case>/Data with a section index
and record files in windows-1250 with CR LF line ends, as the catalogue
comes from Windows. Run it again after changing a case; the tests read the
files, not this script.
"""
from pathlib import Path

HERE = Path(__file__).resolve().parent
FIXTURES = HERE.parent / "fixtures"


def write(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text.encode("cp1250"))


def lines(*records: str) -> str:
    return "".join(r + "\r\n" for r in records)


def index(sections) -> str:
    out = []
    for name, keys in sections:
        out.append(f"[{name}]")
        out.extend(f"{k}={v}" for k, v in keys)
        out.append("")
    return "\r\n".join(out) + "\r\n"


def section(n, name, path=None, cols=None, headers=(), count=None):
    keys = [(f"Sekce{n}", name)]
    if path is not None:
        keys.append((f"Cesta{n}", path))
    if cols is not None:
        keys.append((f"Sloupcu{n}", cols))
    keys.extend((f"Sloupec{n}_{c}", h) for c, h in enumerate(headers))
    if count is not None:
        keys.append((f"Polozek{n}", count))
    return keys


MAG = ("Název hry:", "Číslo ZK:", "Strana:")
DISC = ("Název hry:", "Číslo ZK:", "Verze:")


def sections_case() -> None:
    root = FIXTURES / "sections"
    data = root / "Data"
    casopis = [("Pocet sekci", "7")]
    casopis += section(1, "Recenze", r"\Data\Casopis\recenze.txt", "3", MAG, "5")
    casopis += section(2, "Rozhovory", r"\Data\Casopis\rozhovory.txt", "2", ("Rozhovor:", "Číslo ZK:"))
    casopis += section(3, "Prázdná", r"\Data\Casopis\prazdna.txt", "3", MAG, "7")
    casopis += section(4, "Jednadvacet", r"\Data\Casopis\jednadvacet.txt", "3", MAG, "3")
    casopis += section(5, "Dvaadvacet", r"\Data\Casopis\dvaadvacet.txt", "3", MAG, "30")
    casopis += section(6, "Nula", r"\Data\Casopis\nula.txt", "2", ("Název:", "Číslo ZK:"))
    casopis += section(7, "speciál")
    casopis_special = [("Pocet sekci", "1")]
    casopis_special += section(1, "Historie", r"\Data\Casopis\Extra\historie.txt", "2",
                               ("Článek:", "Číslo ZK:"), "0")
    cd = [("Pocet sekci", "3")]
    cd += section(1, "Dema", r"\Data\CD\dema.txt", "3", DISC, "24")
    cd += section(2, "Patche", r"\Data\CD\patche.txt", "3", DISC, "33")
    cd += section(3, "speciál")
    cd_special = [("Pocet sekci", "3")]
    cd_special += section(1, "Soundtracky", r"\Data\CD\Extra\soundtracky.txt", "2",
                          ("Album:", "Číslo ZK:"), "1")
    cd_special += section(2, "Bonusová videa", r"\Data\CD\Extra\bonusova_videa.txt", "3",
                          ("Video:", "Číslo ZK:", "Délka:"), "99")
    cd_special += section(3, "speciál", r"\Data\CD\Extra\navic.txt", "2",
                          ("Název:", "Číslo ZK:"), "9")
    dvd = [("Pocet sekci", "11")]
    dvd += section(1, "Chybí soubor", r"\Data\DVD\neni.txt", "3", DISC, "12")
    dvd += section(2, "Bez cesty", None, "3", DISC, "8")
    dvd += section(3, "Složka", r"\Data\DVD", "3", DISC, "4")
    dvd += section(4, "Bez sloupců", r"\Data\DVD\tri_pole.txt", None, DISC)
    dvd += section(5, "Jeden sloupec", r"\Data\DVD\tri_pole.txt", "1", DISC)
    dvd += section(6, "Nula sloupců", r"\Data\DVD\tri_pole.txt", "0", DISC)
    dvd += section(7, "Slovo", r"\Data\DVD\tri_pole.txt", "tři", DISC)
    dvd += section(8, "Čtyři", r"\Data\DVD\ctyri_pole.txt", "4", DISC + ("Navíc:",))
    dvd += section(9, "Počet slovem", r"\Data\DVD\tri_pole.txt", "3", DISC, "mnoho")
    dvd += section(10, "Záporný", r"\Data\DVD\tri_pole.txt", "-3", DISC, "-4")
    dvd += section(11, "Obrovský", r"\Data\DVD\tri_pole.txt", "99999999999", DISC, "99999999999")
    write(data / "Sekce.ini", index([("Casopis", casopis), ("Casopis Special", casopis_special),
                                     ("CD", cd), ("CD Special", cd_special), ("DVD", dvd)]))

    # Numbers before texts, numbers by value, Czech order for the texts; an
    # empty line between records; a fourth field that the table drops.
    write(data / "Casopis" / "recenze.txt",
          lines("Zaklínač\t45\t12", "10\t1\t2", "", "Čtvrtý\t9\t1", "2\t3\t4",
                "Doom III\t40\t22\tnavíc", "Civilizace\t5\t6"))
    # A line of blanks and a lone tab are records; a last line without end.
    write(data / "Casopis" / "rozhovory.txt",
          "Gabe Newell\t12\tnavíc\r\n\r\n   \r\nAnna\t3\r\n\t\r\nBob")
    write(data / "Casopis" / "prazdna.txt", "\r\n\r\n\r\n")
    write(data / "Casopis" / "jednadvacet.txt",
          lines(*(f"Hra {i:02d}\t{i}\t{i + 10}" for i in range(1, 22))))
    write(data / "Casopis" / "dvaadvacet.txt",
          lines(*(f"Hra {i:02d}\t{i}\t{i + 10}" for i in range(1, 23))))
    write(data / "Casopis" / "nula.txt", "")
    write(data / "Casopis" / "Extra" / "historie.txt",
          lines("Historie Zorviku\t1", "Jak vznikal Zorvik\t50"))
    write(data / "CD" / "dema.txt", lines("Doom\t1\t1.0"))
    write(data / "CD" / "patche.txt", lines("Doom\t2\t1.1"))
    write(data / "CD" / "Extra" / "soundtracky.txt", lines("Quake\t7"))
    write(data / "CD" / "Extra" / "bonusova_videa.txt",
          lines("Šachy\t8\t3:20", "Anketa\t9\t1:05", "Zákulisí\t10\t12:00"))
    write(data / "CD" / "Extra" / "navic.txt", lines("Speciální disk\t11", "Další disk\t12"))
    write(data / "DVD" / "tri_pole.txt", lines("Beta\t2\tv2", "Alfa\t1\tv1"))
    write(data / "DVD" / "ctyri_pole.txt", lines("Beta\t2\tv2\tx2", "Alfa\t1\tv1\tx1"))


def utf8_records_case() -> None:
    """A record file saved as UTF-8 with a byte order mark beside one in
    windows-1250: its letters show as they are, and the characters that
    windows-1250 lacks (a smiley, a game pad beyond 16 bits) as "?"."""
    data = FIXTURES / "utf8_records" / "Data"
    casopis = [("Pocet sekci", "2")]
    casopis += section(1, "Recenze", r"\Data\Casopis\recenze.txt", "3", MAG, "5")
    casopis += section(2, "Novinky", r"\Data\Casopis\novinky.txt", "3", MAG, "1")
    write(data / "Sekce.ini", index([("Casopis", casopis), ("CD", [("Pocet sekci", "0")]),
                                     ("DVD", [("Pocet sekci", "0")])]))
    utf8 = lines("Příliš žluťoučký kůň\t12/04\t34", "Ďábelské ódy\t1/05\t2", "Smajlík \u263a a €\t2/05\t4",
                 "Hra \U0001f3ae roku\t3/05\t6", "Zaklínač\t4/05\t8")
    (data / "Casopis").mkdir(parents=True, exist_ok=True)
    (data / "Casopis" / "recenze.txt").write_bytes(b"\xef\xbb\xbf" + utf8.encode("utf-8"))
    write(data / "Casopis" / "novinky.txt", lines("Řada novinek\t1/05\t3"))


def utf16_records_case() -> None:
    """Record files saved as UTF-16 with a byte order mark, little and big
    endian (Notepad's "Unicode"): their letters show as they are, and the
    characters that windows-1250 lacks as "?", which a search for "?" does
    not find."""
    data = FIXTURES / "utf16_records" / "Data"
    casopis = [("Pocet sekci", "2")]
    casopis += section(1, "Recenze", r"\Data\Casopis\recenze.txt", "3", MAG, "3")
    casopis += section(2, "Novinky", r"\Data\Casopis\novinky.txt", "3", MAG, "2")
    write(data / "Sekce.ini", index([("Casopis", casopis), ("CD", [("Pocet sekci", "0")]),
                                     ("DVD", [("Pocet sekci", "0")])]))
    (data / "Casopis").mkdir(parents=True, exist_ok=True)
    little = lines("Příliš žluťoučký kůň\t12/04\t34", "Smajlík \u263a a €\t2/05\t4", "Kdo? Co?\t3/05\t6")
    big = lines("Ďábelské ódy\t1/05\t2", "Hra \U0001f3ae roku\t4/05\t8")
    (data / "Casopis" / "recenze.txt").write_bytes(b"\xff\xfe" + little.encode("utf-16-le"))
    (data / "Casopis" / "novinky.txt").write_bytes(b"\xfe\xff" + big.encode("utf-16-be"))


if __name__ == "__main__":
    sections_case()
    utf8_records_case()
    utf16_records_case()
