#!/usr/bin/env python3
"""Writes the Han character table used by casting by characters.

Input: the Unihan database of Debian's unicode-data package (Unicode licence, see
packaging/copyright), read from UNIHAN_DIR (normally /usr/share/unicode):
Unihan_IRGSources.txt.bz2 (kTotalStrokes, kRSUnicode, kCompatibilityVariant),
Unihan_Readings.txt.bz2 (kMandarin, kCantonese, kTGHZ2013, kXHC1983, kHanyuPinyin),
Unihan_Variants.txt.bz2 (kTraditionalVariant), Unihan_OtherMappings.txt.bz2 (kBigFive) and
Unihan_DictionaryLikeData.txt.bz2 (kFourCornerCode, kFrequency). The build runs it:

    tools/gen_characters.py UNIHAN_DIR OUTPUT_HEADER

What it writes, for characters/han_data.cpp (the layouts are in characters/han_table_types.h):
- kHanBlocks and three byte planes, kHanStrokes / kHanTones / kHanSideRows, each with one
  entry for every unified ideograph, in runs of consecutive code points: strokes as written
  (the first kTotalStrokes value), the tone class and the radical side row (0: the split of
  the character is not known). Apart, each plane is a run of like bytes that compresses far
  better than the fields packed together (the page downloads the table).
- kTraditionalForms: (character, traditional form) pairs sorted by character, from
  kTraditionalVariant. A character that lists itself beside other forms keeps itself only
  when it has a Big Five code (a form that the traditional character set has: 后 beside 後,
  but not 动 beside 動). The forms are ordered by kFrequency (how often each appears in
  traditional Chinese text; none counts as rarest), then by code point, so the first, which
  is counted when nobody chooses, is the usual one: 後 before 后, 秋 before 鞦.
- kCompatibilityForms: compatibility ideograph to unified ideograph (kCompatibilityVariant),
  which is what NFC does to them.
- kRadicalSides: where a radical stands, as a form with its stroke count.

Tone class: 1 平 (Mandarin tones 1 and 2), 2 上 (tone 3), 3 去 (tone 4), 4 入 when the first
kCantonese reading ends in p, t or k; a neutral-tone kMandarin reading falls back to the first
toned reading of kTGHZ2013, kXHC1983, kHanyuPinyin in that order; 0 when nothing decides.

Radical side: kRSUnicode gives the radical and the strokes outside it, so the radical's own
strokes as it stands are kTotalStrokes minus those. A row of RADICAL_SIDES matches when the
radical and that stroke count agree (氵 has 3 strokes where 水 at the foot of 泉 has 4) and the
character's four-corner code has the row's digits at the radical's two corners (upper and
lower left for a left radical, upper and lower right for a right one), which tells 亻 in 他
from 人 over 今. A character that is its radical alone is never split.
"""

import bz2
import collections
import os
import sys
import unicodedata

# (radical as in kRSUnicode, strokes of its form, side, four-corner digits, form)
RADICAL_SIDES = [
    ("9", 2, "left", "22", "亻"),
    ("15", 2, "left", "31", "冫"),
    ("30", 3, "left", "60", "口"),
    ("32", 3, "left", "41", "土"),
    ("38", 3, "left", "44", "女"),
    ("60", 3, "left", "22", "彳"),
    ("61", 3, "left", "90", "忄"),
    ("64", 3, "left", "50", "扌"),
    ("72", 4, "left", "60", "日"),
    ("75", 4, "left", "49", "木"),
    ("85", 3, "left", "31", "氵"),
    ("86", 4, "left", "98", "火"),
    ("94", 3, "left", "42", "犭"),
    ("96", 4, "left", "11", "王"),
    ("109", 5, "left", "60", "目"),
    ("112", 5, "left", "16", "石"),
    ("113", 4, "left", "32", "礻"),
    ("115", 5, "left", "29", "禾"),
    ("120", 6, "left", "29", "糹"),
    ("120'", 3, "left", "21", "纟"),
    ("130", 4, "left", "72", "月"),
    ("137", 6, "left", "24", "舟"),
    ("142", 6, "left", "51", "虫"),
    ("145", 5, "left", "32", "衤"),
    ("149", 7, "left", "06", "言"),
    ("149'", 2, "left", "37", "讠"),
    ("154", 7, "left", "68", "貝"),
    ("157", 7, "left", "61", "⻊"),
    ("159", 7, "left", "50", "車"),
    ("167", 8, "left", "81", "釒"),
    ("167'", 5, "left", "87", "钅"),
    ("170", 2, "left", "72", "阝"),
    ("184", 8, "left", "87", "飠"),
    ("184'", 3, "left", "27", "饣"),
    ("187", 10, "left", "73", "馬"),
    ("18", 2, "right", "20", "刂"),
    ("19", 2, "right", "42", "力"),
    ("26", 2, "right", "72", "卩"),
    ("41", 3, "right", "40", "寸"),
    ("59", 3, "right", "22", "彡"),
    ("66", 4, "right", "84", "攵"),
    ("69", 4, "right", "22", "斤"),
    ("76", 4, "right", "78", "欠"),
    ("79", 4, "right", "74", "殳"),
    ("163", 2, "right", "72", "阝"),
    ("172", 8, "right", "01", "隹"),
    ("181", 9, "right", "18", "頁"),
    ("181'", 6, "right", "18", "页"),
    ("196", 11, "right", "72", "鳥"),
    ("196'", 5, "right", "72", "鸟"),
]

TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}
# Mandarin tone to tone class: 1 and 2 are 平, 3 上, 4 去.
TONE_CLASS = {1: 1, 2: 1, 3: 2, 4: 3}
ENTERING = 4

STROKE_BITS, TONE_BITS, SIDE_BITS = 7, 3, 6
RARE = 6  # kFrequency runs from 1 (most frequent) to 5


def fail(message):
    sys.exit(f"gen_characters: {message}")


def read_unihan(directory):
    fields = collections.defaultdict(dict)
    for name in ("IRGSources", "Readings", "Variants", "OtherMappings", "DictionaryLikeData"):
        with bz2.open(os.path.join(directory, f"Unihan_{name}.txt.bz2"), "rt", encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                code, key, value = line.rstrip("\n").split("\t")
                fields[int(code[2:], 16)][key] = value
    return fields


def mandarin_tone(syllable):
    """1..4 from the syllable's tone mark, 0 for a neutral tone."""
    for ch in unicodedata.normalize("NFD", syllable):
        if ch in TONE_MARKS:
            return TONE_MARKS[ch]
    return 0


def readings(value):
    """The readings of a kTGHZ2013 / kXHC1983 / kHanyuPinyin value, in order."""
    for entry in value.split():
        for reading in entry.split(":", 1)[-1].split(","):
            yield reading


def tone_class(f):
    cantonese = f.get("kCantonese", "").split()
    if cantonese and cantonese[0].rstrip("0123456789")[-1:] in ("p", "t", "k"):
        return ENTERING
    mandarin = f.get("kMandarin", "").split()
    tone = mandarin_tone(mandarin[0]) if mandarin else 0
    if mandarin and tone == 0:
        for key in ("kTGHZ2013", "kXHC1983", "kHanyuPinyin"):
            tone = next((t for t in map(mandarin_tone, readings(f.get(key, ""))) if t), 0)
            if tone:
                break
    return TONE_CLASS.get(tone, 0)


def radical_side(f, strokes):
    radical, residual = f["kRSUnicode"].split()[0].split(".")
    residual = int(residual)
    corners = f.get("kFourCornerCode", "").split()
    if residual == 0 or not corners:
        return 0
    code = corners[0].split(".")[0]
    for row, (r, form_strokes, side, digits, _) in enumerate(RADICAL_SIDES, start=1):
        if r != radical or strokes - residual != form_strokes:
            continue
        at = code[0] + code[2] if side == "left" else code[1] + code[3]
        return row if at == digits else 0
    return 0


def main():
    if len(sys.argv) != 3:
        fail("usage: gen_characters.py UNIHAN_DIR OUTPUT_HEADER")
    fields = read_unihan(sys.argv[1])

    compatibility = sorted(
        (cp, int(f["kCompatibilityVariant"][2:], 16))
        for cp, f in fields.items()
        if "kCompatibilityVariant" in f
    )
    unified = sorted(
        cp for cp, f in fields.items() if "kTotalStrokes" in f and "kCompatibilityVariant" not in f
    )
    records = {}
    for cp in unified:
        f = fields[cp]
        strokes = int(f["kTotalStrokes"].split()[0])
        if not 1 <= strokes < (1 << STROKE_BITS):
            fail(f"U+{cp:04X}: {strokes} strokes")
        records[cp] = (
            strokes
            | tone_class(f) << STROKE_BITS
            | radical_side(f, strokes) << (STROKE_BITS + TONE_BITS)
        )
    if len(RADICAL_SIDES) >= 1 << SIDE_BITS:
        fail("too many radical sides")

    blocks = []
    for cp in unified:
        if blocks and blocks[-1][1] == cp - 1:
            blocks[-1][1] = cp
        else:
            blocks.append([cp, cp])

    traditional = []
    for cp in unified:
        forms = [int(x[2:], 16) for x in fields[cp].get("kTraditionalVariant", "").split()]
        forms = [x for x in forms if x in records]
        if cp in forms and len(forms) > 1 and "kBigFive" not in fields[cp]:
            forms.remove(cp)
        if forms == [cp] or not forms:
            continue
        forms.sort(key=lambda x: (int(fields[x].get("kFrequency", RARE)), x))
        traditional += [(cp, x) for x in forms]

    out = []
    w = out.append
    w("// Generated by tools/gen_characters.py from the Unihan database of the unicode-data package,")
    w("// modified: fields selected and packed (Unicode licence: packaging/copyright).")
    w("// Do not edit.")
    w("#pragma once\n")
    w('#include "characters/han_table_types.h"\n')
    w("namespace meihua::han {\n")
    w("inline constexpr RadicalSide kRadicalSides[] = {")
    w('    {.side = Side::Unknown, .strokes = 0, .form = ""},')
    for _, strokes, side, _, form in RADICAL_SIDES:
        w(f'    {{.side = Side::{side.capitalize()}, .strokes = {strokes}, .form = "{form}"}},')
    w("};\n")
    w("inline constexpr Block kHanBlocks[] = {")
    offset = 0
    for first, last in blocks:
        w(f"    {{0x{first:X}, 0x{last:X}, {offset}}},")
        offset += last - first + 1
    w("};\n")
    values = [records[cp] for cp in unified]
    planes = (
        ("kHanStrokes", lambda r: r & ((1 << STROKE_BITS) - 1)),
        ("kHanTones", lambda r: (r >> STROKE_BITS) & ((1 << TONE_BITS) - 1)),
        ("kHanSideRows", lambda r: r >> (STROKE_BITS + TONE_BITS)),
    )
    for name, field in planes:
        w(f"inline constexpr std::uint8_t {name}[{offset}] = {{")
        for i in range(0, len(values), 32):
            w("    " + ",".join(str(field(v)) for v in values[i : i + 32]) + ",")
        w("};\n")
    for name, pairs in (("kTraditionalForms", traditional), ("kCompatibilityForms", compatibility)):
        w(f"inline constexpr Pair {name}[] = {{")
        for i in range(0, len(pairs), 6):
            w("    " + " ".join(f"{{0x{a:X}, 0x{b:X}}}," for a, b in pairs[i : i + 6]))
        w("};\n")
    w("}  // namespace meihua::han")

    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
