#!/usr/bin/env python3
"""Writes caseless_needles.txt: which names each needle finds, without regard
to case, by a plain model of the name test: every code point upper-cased on
its own (a code point whose upper-case form is longer than one code point,
such as German sharp s, stays as it is), then a substring, prefix and suffix
test on the code points.

Lines of the output, fields split by tabs:
  name <TAB> text                      the names, numbered from 0 in order
  needle <TAB> text <TAB> contains <TAB> starts <TAB> ends
                                       each a comma-separated list of names

Run it again after changing the names or needles:
  python3 filters/testdata/caseless_needles.py > filters/testdata/caseless_needles.txt
"""

NAMES = [
    # Latin with accents, precomposed and decomposed
    "Crème brûlée.txt", "CRÈME BRÛLÉE.TXT", "creme brulee.txt", "Résumé 2024.pdf", "RÉSUMÉ.docx",
    "re\u0301sume\u0301", "Zürich Ünïcödé", "ZÜRICH", "Æsir Øresund Ångström.txt", "æsir",
    "\u212Bngström", "ÅNGSTRÖM", "Björk live", "BJÖRK", "bjork",
    # letters whose case forms differ in length or lie outside their block
    "ſtraße", "STRASSE", "straße", "STRAẞE", "Kelvin \u212A", "kelvin k", "ıstanbul", "İstanbul",
    "ISTANBUL", "istanbul", "ſø", "SØ", "sø", "ſıé.txt", "SIÉ", "ſıé Sié", "sie", "ȿé", "ⱾÉ",
    # Greek with final sigma, accents and the micro sign
    "Σοφία.txt", "ΣΟΦΊΑ", "σοφια", "Οδυσσεύς", "ΟΔΥΣΣΕΎΣ", "οδυσσευς", "ΟΔΥΣΣΕΥΣ", "\u00B5ικρό", "ΜΙΚΡΌ",
    "μικρο",
    # Cyrillic
    "Отчёт 2023.xlsx", "ОТЧЁТ", "отчет", "Москва", "МОСКВА.jpg", "москва", "Ёлка", "ёлка", "photo москва.jpg",
    # CJK, fullwidth Latin
    "報告書.docx", "年次報告書", "报告书", "写真 2020", "東京タワー", "ｔｏｋｙｏ", "ＴＯＫＹＯ 報告書",
    # Devanagari
    "नमस्ते.txt", "नमस्ते दुनिया", "नमस्कार", "दुनिया",
    # emoji
    "🎉 party.png", "🎉🎉", "🎈 party", "👍🏽 ok", "PARTY 🎉",
]

NEEDLES = [
    "crème", "BRÛLÉE", "résumé", "ü", "ÆSIR", "ångström", "BJÖRK", "ſtraße", "STRAẞE", "ß", "\u212A", "k",
    "İstanbul", "ſø", "Ø", "sié", "ȿÉ",
    "σοφία", "ΣΟΦΊΑ", "ς", "σσ", "ΟΔΥΣΣΕΎΣ", "οδυσσευς", "\u00B5ικρ", "μικρ",
    "отчёт", "ОТЧЕТ", "МОСКВА", "ёлка", "о м",
    "報告書", "写真", "报告", "書", "ＴＯＫＹＯ", "ｔｏｋｙｏ 報",
    "नमस्", "दुनिया", "ते",
    "🎉", "🎉 PARTY", "👍", "🏽",
]


def upper(text):
    return "".join(c.upper() if len(c.upper()) == 1 else c for c in text)


def listed(hits):
    return ",".join(str(i) for i in hits)


def main():
    names = [upper(name) for name in NAMES]
    for name in NAMES:
        print(f"name\t{name}")
    for needle in NEEDLES:
        wanted = upper(needle)
        contains = [i for i, name in enumerate(names) if wanted in name]
        starts = [i for i, name in enumerate(names) if name.startswith(wanted)]
        ends = [i for i, name in enumerate(names) if name.endswith(wanted)]
        print(f"needle\t{needle}\t{listed(contains)}\t{listed(starts)}\t{listed(ends)}")


if __name__ == "__main__":
    main()
