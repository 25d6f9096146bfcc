#!/usr/bin/python3
"""Writes the sample catalogue that `make run` shows: Data/Sekce.ini and the
record files it names, in windows-1250 with CRLF line ends.

The catalogue covers the issues 1/2002 to 12/2004 of the magazine and of its
two cover discs (the DVD from 1/2003 on). Every game has a release issue;
previews, reviews, walkthroughs, tips, demos, patches and trailers are placed
around it, so the same title turns up in several sections, as it would in the
real archive. Which game gets which article is fixed by the tables below and
by a CRC of the title, so every run writes the same bytes.

Run from anywhere:  tools/make_sample_data.py
"""

import os
import shutil
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "Data")

FIRST_YEAR = 2002
LAST_ISSUE = 35       # 12/2004
FIRST_DVD_ISSUE = 12  # 1/2003


def issue(i):
    """Issue number as printed on the cover, e.g. 7/2003."""
    return "%d/%d" % (i % 12 + 1, FIRST_YEAR + i // 12)


def pick(text, salt, modulo):
    """A fixed pseudo-random number 0 .. modulo-1 for a text."""
    return zlib.crc32(("%s|%s" % (salt, text)).encode("utf-8")) % modulo


class Pages:
    """Hands out page numbers within one issue for one kind of article, so
    that two articles of a section never share a page in the same issue."""

    def __init__(self, first, salt):
        self.first = first
        self.salt = salt
        self.next = {}

    def take(self, issue_index, title, span_max):
        page = self.next.get(issue_index, self.first + pick(title, self.salt + "start", 3))
        self.next[issue_index] = page + 1 + pick(title, self.salt, span_max)
        return page


# ---------------------------------------------------------------------------
# Games: title, release issue (0 = 1/2002), what the archive has about it
# (P preview, R review, N walkthrough, T tips and cheats, D demo, V trailer),
# and the versions of its patches.
GAMES = [
    ("Heroes of Might and Magic IV", 3, "PRNT", ["1.2"]),
    ("The Elder Scrolls III: Morrowind", 4, "RNTV", ["1.2 CZ", "1.6"]),
    ("Polda 3", 5, "RNT", []),
    ("Jagged Alliance 2: Wildfire", 5, "RT", []),
    ("Operation Flashpoint: Resistance", 6, "RNTDV", ["1.91", "1.96"]),
    ("Warcraft III: Reign of Chaos", 6, "PRNTDV", ["1.03", "1.05"]),
    ("Neverwinter Nights", 6, "PRNTV", ["1.29"]),
    ("Mafia", 8, "PRNTDV", ["1.1", "1.2"]),
    ("Battlefield 1942", 8, "PRTDV", ["1.4", "1.6"]),
    ("Lovci mamutů", 9, "RT", []),
    ("Gothic II", 10, "PRNTDV", ["1.30 CZ"]),
    ("Age of Mythology", 10, "PRNTDV", ["1.10"]),
    ("Syberia", 10, "RNDV", []),
    ("Tankový útok 2", 11, "RD", ["1.1"]),
    ("Kronika Železného meče", 12, "PRND", ["1.01"]),
    ("Splinter Cell", 13, "PRNDV", ["1.2"]),
    ("Vietcong", 14, "PRNTDV", ["1.1", "1.20", "1.60"]),
    ("Command & Conquer: Generals", 14, "PRTDV", ["1.5"]),
    ("IGI 2: Covert Strike", 15, "PRTD", ["1.1"]),
    ("GTA: Vice City", 16, "RNTV", ["1.01"]),
    ("Rise of Nations", 16, "PRTDV", ["1.02"]),
    ("Postal 2", 16, "RD", ["1.1"]),
    ("Hvězdná brána Zeta", 17, "RDT", []),
    ("Ghost Master", 17, "RDT", []),
    ("Warcraft III: The Frozen Throne", 18, "RNT", ["1.10"]),
    ("Stíny nad Moravou", 19, "PRN", []),
    ("Hidden & Dangerous 2", 20, "PRNTDV", ["1.1"]),
    ("Závody na Masarykově okruhu", 20, "RDT", ["1.1"]),
    ("Homeworld 2", 21, "PRDV", []),
    ("Halo: Combat Evolved", 21, "RDT", []),
    ("Max Payne 2", 22, "PRTDV", ["1.01"]),
    ("Call of Duty", 22, "PRNTDV", ["1.1", "1.3"]),
    ("Need for Speed: Underground", 22, "PRTDV", []),
    ("FIFA Football 2004", 22, "RDT", []),
    ("Broken Sword: Spící drak", 22, "PRND", []),
    ("Prince of Persia: Písky času", 23, "PRNTDV", []),
    ("Star Wars: Knights of the Old Republic", 23, "PRNTV", ["1.03"]),
    ("Deus Ex: Invisible War", 24, "PRTV", ["1.1"]),
    ("Rallye Šumava", 25, "PRDT", []),
    ("Far Cry", 26, "PRNTDV", ["1.1", "1.2"]),
    ("Unreal Tournament 2004", 26, "PRTDV", ["3229"]),
    ("Colin McRae Rally 04", 27, "RDT", []),
    ("Painkiller", 27, "PRTDV", ["1.2"]),
    ("Rytíři Bílé hory", 28, "PRNDT", ["1.02"]),
    ("Thief: Deadly Shadows", 29, "PRNDV", []),
    ("Pražské podsvětí", 30, "PRDV", []),
    ("Doom III", 31, "PRTV", ["1.1"]),
    ("Noční hlídka", 32, "PRD", []),
    ("The Sims 2", 32, "PRTV", []),
    ("Ďáblova rokle", 33, "PRDV", []),
    ("Half-Life 2", 34, "PRNTV", []),
]

# Magazine: hardware articles (title, issue).
HARDWARE = [
    ("Test pevných disků: ATA proti SCSI", 1),
    ("GeForce4 Ti 4600 v testu", 3),
    ("Zvukové karty do 3000 Kč", 5),
    ("Herní joysticky a volanty", 7),
    ("Radeon 9700 Pro: nový král", 9),
    ("Optické myši pro hráče", 11),
    ("Pentium 4 na 3,06 GHz s HyperThreadingem", 13),
    ("LCD monitory 17\" v testu", 15),
    ("GeForce FX 5800 Ultra: hlučný obr", 16),
    ("Sestavujeme herní počítač za 25 000 Kč", 18),
    ("Sound Blaster Audigy 2 ZS", 20),
    ("Athlon 64 3200+: první 64bitový procesor", 21),
    ("Paměti DDR400 a dvoukanálový režim", 23),
    ("Gamepady pro PC", 25),
    ("Radeon 9800 XT proti GeForce FX 5950 Ultra", 26),
    ("Bezdrátové klávesnice a myši", 28),
    ("Chlazení procesoru: vzduch nebo voda?", 30),
    ("Nová generace: GeForce 6800 Ultra", 31),
    ("Radeon X800 XT ve zkoušce", 32),
    ("Herní sluchátka s mikrofonem", 34),
]

# Magazine: interviews (who, issue).
INTERVIEWS = [
    ("Tým Illusion Softworks o hře Mafia", 6),
    ("Bohemia Interactive: co bude po Flashpointu", 8),
    ("Pterodon a Vietcong", 12),
    ("Autoři Kroniky Železného meče", 11),
    ("Šéfredaktor Zorviku odpovídá čtenářům", 15),
    ("Tvůrci hry Stíny nad Moravou", 17),
    ("Jak se dělá čeština do her", 19),
    ("Studio Rytířské hry o Bílé hoře", 24),
    ("Distributor Cenega o cenách her", 26),
    ("Vývojáři Pražského podsvětí", 28),
    ("Mladí tvůrci módů pro Vietcong", 30),
    ("Hudební skladatel herních soundtracků", 33),
]

# Magazine: features and reports (title, issue).
FEATURES = [
    ("Reportáž z veletrhu E3 2002", 5),
    ("Herní festival Invex 2002", 9),
    ("Násilí ve hrách: kde je hranice?", 10),
    ("Piráti a hry: kdo na tom tratí", 13),
    ("Jak se dělá česká hra", 14),
    ("Reportáž z veletrhu E3 2003", 17),
    ("Hry na mobilních telefonech", 19),
    ("Games Convention 2003 v Lipsku", 20),
    ("Emulátory starých počítačů", 22),
    ("Deset let Doomu", 23),
    ("Multiplayer po internetu: jak na to", 25),
    ("Reportáž z veletrhu E3 2004", 29),
    ("Dvacet let Tetrisu", 30),
    ("Češi na Games Convention 2004", 32),
]

# Discs: tools (name, version, issue).
UTILITIES = [
    ("WinRAR", "3.00", 5), ("Total Commander", "5.51", 7), ("DirectX", "8.1", 2),
    ("DirectX", "9.0", 12), ("DirectX", "9.0b", 19), ("DirectX", "9.0c", 32),
    ("Winamp", "3.0", 9), ("Winamp", "5.0", 24), ("7-Zip", "3.13", 25),
    ("Daemon Tools", "3.41", 26), ("FRAPS", "2.0", 27), ("IrfanView", "3.85", 16),
    ("Ad-aware", "6.0", 18), ("Miranda IM", "0.3", 22), ("VirtualDub", "1.5", 23),
    ("Mozilla Firefox", "0.8", 28), ("Opera", "7.23", 21), ("WinRAR", "3.30 CZ", 30),
]

# Discs: drivers (name, version, issue).
DRIVERS = [
    ("NVIDIA Detonator", "30.82", 9), ("NVIDIA Detonator", "40.72", 12),
    ("NVIDIA Detonator", "44.03", 16), ("NVIDIA ForceWare", "52.16", 21),
    ("NVIDIA ForceWare", "53.03", 23), ("NVIDIA ForceWare", "56.72", 27),
    ("NVIDIA ForceWare", "61.77", 31), ("ATI Catalyst", "2.4", 10),
    ("ATI Catalyst", "3.1", 14), ("ATI Catalyst", "3.4", 17),
    ("ATI Catalyst", "3.7", 20), ("ATI Catalyst", "3.10", 22),
    ("ATI Catalyst", "4.1", 25), ("ATI Catalyst", "4.4", 28),
    ("ATI Catalyst", "4.7", 31), ("VIA Hyperion", "4.45", 14),
    ("VIA Hyperion", "4.51", 25), ("Creative Audigy", "2.18", 19),
]

# CD: Czech translations made by fans (game, issue, version).
TRANSLATIONS = [
    ("The Elder Scrolls III: Morrowind", 7, "1.0"), ("Neverwinter Nights", 9, "1.1"),
    ("Gothic II", 12, "1.0"), ("Splinter Cell", 15, "1.0"),
    ("Warcraft III: The Frozen Throne", 20, "1.2"), ("Max Payne 2", 24, "1.0"),
    ("Homeworld 2", 24, "0.9 beta"), ("Call of Duty", 25, "1.0"),
    ("Star Wars: Knights of the Old Republic", 27, "0.9 beta"),
    ("Deus Ex: Invisible War", 28, "1.0"), ("Far Cry", 29, "1.1"),
    ("Thief: Deadly Shadows", 32, "0.8"), ("Painkiller", 31, "1.0"),
]

# Discs: modifications (title, issue, version); the CD and the DVD have their own.
CD_MODS = [
    ("Counter-Strike (Half-Life)", 4, "1.5"), ("Day of Defeat (Half-Life)", 7, "1.0"),
    ("Desert Combat (Battlefield 1942)", 13, "0.7"), ("Natural Selection (Half-Life)", 15, "2.0"),
    ("Lost Heaven Cars (Mafia)", 16, "1.0"), ("Československá armáda (Operation Flashpoint)", 18, "1.1"),
    ("Counter-Strike (Half-Life)", 21, "1.6"), ("Horká zóna (Vietcong)", 22, "0.9"),
    ("Forgotten Hope (Battlefield 1942)", 23, "0.61"), ("Tanky v poušti (Command & Conquer: Generals)", 25, "1.2"),
    ("Stará Praha (Mafia)", 27, "2.0"), ("United Offensive Lite (Call of Duty)", 29, "1.0"),
    ("Pouštní bouře (Operation Flashpoint)", 31, "1.3"), ("Zimní válka (Vietcong)", 33, "1.0"),
]
DVD_MODS = [
    ("Red Orchestra (Unreal Tournament 2003)", 17, "beta 2"), ("Desert Combat (Battlefield 1942)", 19, "0.7"),
    ("Frontline (Vietcong)", 24, "1.0"), ("Československá armáda (Operation Flashpoint)", 26, "2.0"),
    ("Red Orchestra (Unreal Tournament 2004)", 28, "3.0"), ("Forgotten Hope (Battlefield 1942)", 29, "0.65"),
    ("Lost Heaven Cars (Mafia)", 30, "2.1"), ("Rytířské bitvy (Rytíři Bílé hory)", 32, "1.0"),
    ("Stará Praha (Mafia)", 33, "2.5"), ("Zimní válka (Vietcong)", 35, "1.1"),
]

# DVD: full games on the disc (title, issue, version).
FULL_GAMES = [
    ("Polda", 12, "CZ"), ("Horké léto", 13, "CZ"), ("7 dní a 7 nocí", 14, "CZ"),
    ("Dračí historie", 15, "CZ"), ("Brány Skeldalu", 16, "CZ"),
    ("Tajemství Oslího ostrova", 17, "CZ"), ("Hidden & Dangerous", 18, "EN"),
    ("Flying Heroes", 19, "EN"), ("Tankový útok", 20, "CZ"), ("Jagged Alliance 2", 21, "CZ"),
    ("Polda 2", 22, "CZ"), ("Operation Flashpoint: Cold War Crisis", 24, "CZ"),
    ("Gooka", 25, "CZ"), ("Lovci mamutů", 27, "CZ"), ("Original War", 29, "CZ"),
    ("Ghost Master", 31, "EN"), ("Mafia", 33, "CZ"), ("Kronika Železného meče", 35, "CZ"),
]

# DVD: small shareware games (title, issue, version).
SHAREWARE = [
    ("Kuličky Deluxe", 12, "1.2"), ("Hadí souboj", 14, "2.0"), ("Tetris Aréna", 15, "1.0"),
    ("Mahjong Zlatý drak", 17, "1.5"), ("Sokoban Plus", 19, "3.1"), ("Bitva o Kosmos", 21, "0.9"),
    ("Miny 2004", 24, "1.0"), ("Kostky na cestách", 26, "1.1"), ("Šachový mistr", 28, "4.0"),
    ("Žabí skok", 30, "1.0"), ("Kulečník Profi", 32, "2.2"), ("Hledání pokladu", 34, "1.3"),
]

# Specials of the magazine.
GPU_TEST = [
    "Radeon 9800 XT", "Radeon 9800 Pro", "Radeon 9600 XT", "Radeon 9600 Pro", "Radeon 9200",
    "GeForce FX 5950 Ultra", "GeForce FX 5900 Ultra", "GeForce FX 5700 Ultra", "GeForce FX 5600",
    "GeForce FX 5200", "GeForce4 Ti 4200", "GeForce4 MX 440", "Matrox Parhelia",
    "XGI Volari V8 Duo", "S3 DeltaChrome S8",
]
HISTORY = [
    ("Úvodník prvního čísla", "1", "3"), ("První recenze v Zorviku", "1", "12"),
    ("Zorvik poprvé s CD", "8", "4"), ("Jubilejní 25. číslo", "25", "3"),
    ("Soutěž o nejlepší hru roku", "36", "88"), ("Nová grafická úprava časopisu", "48", "3"),
    ("Padesát čísel Zorviku", "50", "6"), ("Zorvik poprvé s DVD", "61", "4"),
    ("Anketa čtenářů: hra desetiletí", "70", "94"), ("Sedmdesát pět čísel v kostce", "75", "8"),
    ("Redakce se představuje", "80", "110"),
]
CZECH_SCENE = [
    ("Illusion Softworks: od Hidden & Dangerous k Mafii", 8),
    ("Bohemia Interactive a vojenské simulátory", 10),
    ("Pterodon: cesta do džungle", 14),
    ("Adventury z Čech a Moravy", 18),
    ("Kdo stojí za Poldou", 21),
    ("Nezávislí vývojáři a jejich hry", 27),
    ("Česká herní scéna v roce 2004", 35),
]

# Specials of the discs (title, issue) and DVD reports (title, issue, version).
CD_BONUS_VIDEOS = [
    ("Mafia: úvodní video", 9), ("Zákulisí redakce Zorviku", 11), ("Vietcong: making of", 14),
    ("Hidden & Dangerous 2: rozhovor s autory", 19), ("Vánoční přání redakce", 23),
    ("Nejlepší chyby ve hrách", 25), ("Doom III: zákulisí vývoje", 30), ("Half-Life 2: ukázka fyziky", 32),
]
CD_SOUNDTRACKS = [
    ("Mafia - hlavní motiv", 9), ("Vietcong - výběr skladeb", 15), ("Gothic II - hudba z Khorinisu", 12),
    ("Kronika Železného meče - soundtrack", 13), ("Max Payne 2 - Late Goodbye", 23),
    ("Rytíři Bílé hory - hudba", 29),
]
DVD_BONUS_VIDEOS = [
    ("Vietcong: making of", 14), ("Mafia: kompletní úvodní video", 15), ("Zákulisí redakce Zorviku", 18),
    ("Hidden & Dangerous 2: rozhovor s autory", 19), ("Nejlepší chyby ve hrách", 25),
    ("Far Cry: ukázka ostrova", 26), ("Doom III: zákulisí vývoje", 30),
    ("Half-Life 2: ukázka fyziky", 32), ("Ďáblova rokle: první záběry", 33),
]
DVD_SOUNDTRACKS = [
    ("Vietcong - kompletní soundtrack", 15), ("Mafia - kompletní soundtrack", 16),
    ("Prince of Persia: Písky času - výběr", 24), ("Far Cry - hudba z ostrova", 27),
    ("Painkiller - metalové skladby", 28), ("Rytíři Bílé hory - hudba", 29),
    ("Pražské podsvětí - soundtrack", 31),
]
DVD_REPORTS = [
    ("E3 2003 - videoreportáž", 17, "CZ komentář"), ("Games Convention 2003", 20, "CZ komentář"),
    ("Invex 2003", 22, "CZ"), ("E3 2004 - videoreportáž", 29, "CZ komentář"),
    ("Games Convention 2004", 32, "CZ titulky"), ("Invex 2004", 34, "CZ"),
]


# ---------------------------------------------------------------------------
# Record lists.

def magazine_records():
    preview_pages = Pages(16, "preview")
    review_pages = Pages(34, "review")
    guide_pages = Pages(96, "guide")
    tips_pages = Pages(114, "tips")
    previews, reviews, guides, tips = [], [], [], []
    for title, release, what, _patches in GAMES:
        if "P" in what:
            i = release - 3 - pick(title, "preview", 4)
            if i >= 0:
                previews.append((i, title, preview_pages.take(i, title, 3)))
        if "R" in what:
            reviews.append((release, title, review_pages.take(release, title, 5)))
        if "N" in what:
            i = release + 1 + pick(title, "guide", 2)
            if i <= LAST_ISSUE:
                guides.append((i, title, guide_pages.take(i, title, 4)))
        if "T" in what:
            i = release + 1 + pick(title, "tips", 3)
            if i <= LAST_ISSUE:
                tips.append((i, title, tips_pages.take(i, title, 2)))
    hw_pages = Pages(70, "hardware")
    hardware = [(i, t, hw_pages.take(i, t, 6)) for t, i in HARDWARE]
    feat_pages = Pages(24, "feature")
    features = [(i, t, feat_pages.take(i, t, 5)) for t, i in FEATURES]

    def rows3(items):
        # In the order of the magazine: by issue, then by page.
        return [[t, issue(i), str(p)] for i, t, p in sorted(items, key=lambda x: (x[0], x[2]))]

    return {
        "recenze": rows3(reviews),
        "preview": rows3(previews),
        "navody": rows3(guides),
        "tipy": rows3(tips),
        "hardware": rows3(hardware),
        "rozhovory": [[t, issue(i)] for t, i in sorted(INTERVIEWS, key=lambda x: x[1])],
        "publicistika": rows3(features),
        "test_grafik": [[t, issue(21), str(58 + 2 * k)] for k, t in enumerate(GPU_TEST)],
        "historie": [list(r) for r in HISTORY],
        "ceska_scena": [[t, issue(i)] for t, i in CZECH_SCENE],
    }


def disc_records():
    cd = {"dema": [], "patche": [], "videa": []}
    dvd = {"dema": [], "patche": [], "videa": []}
    demo_kinds = ["demo", "demo", "demo CZ", "SP demo", "MP demo"]
    for title, release, what, patches in GAMES:
        h = pick(title, "disc", 3)
        if "D" in what:
            i = release - 1 - pick(title, "demo", 2)
            kind = demo_kinds[pick(title, "kind", len(demo_kinds))]
            if i < FIRST_DVD_ISSUE or h != 0:
                cd["dema"].append((i, title, kind))
            if i >= FIRST_DVD_ISSUE and h != 1:
                dvd["dema"].append((i, title, kind))
        for k, version in enumerate(patches):
            i = release + 2 + 3 * k
            if i > LAST_ISSUE:
                break
            hp = pick(title + version, "patch", 3)
            if i < FIRST_DVD_ISSUE or hp != 0:
                cd["patche"].append((i, title, version))
            if i >= FIRST_DVD_ISSUE and hp != 1:
                dvd["patche"].append((i, title, version))
        if "V" in what:
            i = release - 3
            if i >= 0:
                cd["videa"].append((i, title + " - trailer", ""))
            i = release - 1
            if i >= FIRST_DVD_ISSUE:
                dvd["videa"].append((i, title + " - herní video", ""))
    for t, i in [("E3 2002 - sestřih", 5), ("E3 2003 - sestřih", 17), ("E3 2004 - sestřih", 29)]:
        cd["videa"].append((i, t, ""))
    for t, i in [("E3 2003 - nejlepší trailery", 17), ("E3 2004 - nejlepší trailery", 29)]:
        dvd["videa"].append((i, t, ""))

    def rows3(items):
        return [[t, issue(i), v] for i, t, v in sorted(items)]

    def rows2(items):
        return [[t, issue(i)] for i, t, _v in sorted(items)]

    def by_issue(items):
        return sorted(items, key=lambda x: x[1])

    cd_out = {
        "dema": rows3(cd["dema"]),
        "patche": rows3(cd["patche"]),
        "videa": rows2(cd["videa"]),
        "cestiny": [[t, issue(i), v] for t, i, v in by_issue(TRANSLATIONS)],
        "mody": [[t, issue(i), v] for t, i, v in by_issue(CD_MODS)],
        "utility": [[t, issue(i), v] for t, v, i in sorted(UTILITIES, key=lambda x: x[2])],
        "ovladace": [[t, issue(i), v] for t, v, i in sorted(DRIVERS, key=lambda x: x[2])],
        "bonusova_videa": [[t, issue(i)] for t, i in by_issue(CD_BONUS_VIDEOS)],
        "soundtracky": [[t, issue(i)] for t, i in by_issue(CD_SOUNDTRACKS)],
    }
    dvd_out = {
        "plne_hry": [[t, issue(i), v] for t, i, v in FULL_GAMES],
        "dema": rows3(dvd["dema"]),
        "videa": rows2(dvd["videa"]),
        "patche": rows3(dvd["patche"]),
        "mody": [[t, issue(i), v] for t, i, v in by_issue(DVD_MODS)],
        "utility": [[t, issue(i), v] for t, v, i in sorted(UTILITIES, key=lambda x: x[2])
                    if i >= FIRST_DVD_ISSUE],
        "ovladace": [[t, issue(i), v] for t, v, i in sorted(DRIVERS, key=lambda x: x[2])
                     if i >= FIRST_DVD_ISSUE],
        "shareware": [[t, issue(i), v] for t, i, v in SHAREWARE],
        "bonusova_videa": [[t, issue(i)] for t, i in by_issue(DVD_BONUS_VIDEOS)],
        "soundtracky": [[t, issue(i)] for t, i in by_issue(DVD_SOUNDTRACKS)],
        "reportaze": [[t, issue(i), v] for t, i, v in by_issue(DVD_REPORTS)],
    }
    return cd_out, dvd_out


# ---------------------------------------------------------------------------
# Index layout: per profile section a list of (name, file, headers, cached).
# file None marks the special entry. "cached" says whether the index already
# holds "Polozek<n>", as it does for a section that was opened before.

MAG3 = ["Název hry:", "Číslo ZK:", "Strana:"]
ART3 = ["Název článku:", "Číslo ZK:", "Strana:"]
DISC3 = ["Název hry:", "Číslo ZK:", "Verze:"]

LAYOUT = [
    ("Casopis", "Casopis", [
        ("Recenze", "recenze", MAG3, True),
        ("Preview", "preview", MAG3, False),
        ("Návody", "navody", MAG3, True),
        ("Tipy a triky", "tipy", MAG3, False),
        ("Hardware", "hardware", ART3, True),
        ("Rozhovory", "rozhovory", ["Rozhovor:", "Číslo ZK:"], False),
        ("Publicistika", "publicistika", ART3, True),
        ("speciál", None, None, False),
    ]),
    ("CD", "CD", [
        ("Dema", "dema", DISC3, True),
        ("Patche", "patche", DISC3, True),
        ("Videa", "videa", ["Název videa:", "Číslo ZK:"], False),
        ("Češtiny", "cestiny", ["Čeština pro hru:", "Číslo ZK:", "Verze:"], True),
        ("Módy", "mody", ["Mód (hra):", "Číslo ZK:", "Verze:"], False),
        ("Utility", "utility", ["Program:", "Číslo ZK:", "Verze:"], True),
        ("Ovladače", "ovladace", ["Ovladač:", "Číslo ZK:", "Verze:"], False),
        ("speciál", None, None, False),
    ]),
    ("DVD", "DVD", [
        ("Plné hry", "plne_hry", DISC3, True),
        ("Dema", "dema", DISC3, False),
        ("Videa", "videa", ["Název videa:", "Číslo ZK:"], True),
        ("Patche", "patche", DISC3, True),
        ("Módy", "mody", ["Mód (hra):", "Číslo ZK:", "Verze:"], False),
        ("Utility", "utility", ["Program:", "Číslo ZK:", "Verze:"], False),
        ("Ovladače", "ovladace", ["Ovladač:", "Číslo ZK:", "Verze:"], True),
        ("Shareware", "shareware", DISC3, False),
        ("speciál", None, None, False),
    ]),
    ("Casopis Special", "Casopis\\Extra", [
        ("Velký test grafických karet", "test_grafik", ["Grafická karta:", "Číslo ZK:", "Strana:"], True),
        ("Historie Zorviku", "historie", ["Článek:", "Číslo ZK:", "Strana:"], False),
        ("Česká herní scéna", "ceska_scena", ["Článek:", "Číslo ZK:"], True),
    ]),
    ("CD Special", "CD\\Extra", [
        ("Bonusová videa", "bonusova_videa", ["Video:", "Číslo ZK:"], True),
        ("Soundtracky", "soundtracky", ["Soundtrack:", "Číslo ZK:"], False),
    ]),
    ("DVD Special", "DVD\\Extra", [
        ("Bonusová videa", "bonusova_videa", ["Video:", "Číslo ZK:"], False),
        ("Soundtracky", "soundtracky", ["Soundtrack:", "Číslo ZK:"], True),
        ("Reportáže z veletrhů", "reportaze", ["Reportáž:", "Číslo ZK:", "Verze:"], True),
    ]),
]


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("cp1250") + b"\r\n")


def main():
    mag = magazine_records()
    cd, dvd = disc_records()
    records = {"Casopis": mag, "CD": cd, "DVD": dvd,
               "Casopis Special": mag, "CD Special": cd, "DVD Special": dvd}

    # Start from an empty folder so that renamed sections leave no old files.
    if os.path.isdir(DATA):
        shutil.rmtree(DATA)
    os.makedirs(DATA)

    ini = []
    for section, folder, entries in LAYOUT:
        if ini:
            ini.append("")
        ini.append("[%s]" % section)
        ini.append("Pocet sekci=%d" % len(entries))
        for n, (name, stem, headers, cached) in enumerate(entries, start=1):
            ini.append("Sekce%d=%s" % (n, name))
            if stem is None:
                continue
            rows = records[section][stem]
            relative = "\\Data\\%s\\%s.txt" % (folder, stem)
            ini.append("Cesta%d=%s" % (n, relative))
            ini.append("Sloupcu%d=%d" % (n, len(headers)))
            for c, header in enumerate(headers):
                ini.append("Sloupec%d_%d=%s" % (n, c, header))
            if cached:
                ini.append("Polozek%d=%d" % (n, len(rows)))
            for row in rows:
                assert len(row) == len(headers), (section, stem, row)
                assert all(field and "\t" not in field for field in row), row
            write_lines(os.path.join(ROOT, *relative.strip("\\").split("\\")),
                        ["\t".join(row) for row in rows])
    write_lines(os.path.join(DATA, "Sekce.ini"), ini)


if __name__ == "__main__":
    main()
