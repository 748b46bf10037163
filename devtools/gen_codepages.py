#!/usr/bin/env python3
"""Generates the embedded charset data of src/charsets/data:

  codepages/<ID>   one binary code-page table per charset id (upper case, no extension)
  alphabets        the charset catalogue (ASCII, CR LF, INI layout)

    python3 devtools/gen_codepages.py [OUTDIR]      (OUTDIR defaults to src/charsets/data)

Sources are the published mappings as shipped with Debian: Python's codecs for the ISO 8859
parts, the Windows and DOS code pages and KOI8-R; Perl's Encode (through encode_dump.pl) for the
Apple encodings and the East Asian Windows code pages. Only the standard library and the base
Perl are needed, and the output is deterministic, so a test regenerates it and compares.

Table layout, all integers little-endian:
  header  2 bytes zero, 2 bytes record count
  record  2 bytes zero, 2 bytes code, 2 bytes zero, 2 bytes UTF-16 unit; sorted by code
A code is a single byte 0x80-0xFF or a double-byte code with the lead byte in the high 8 bits.
Codes 0x00-0x7F are never listed: they always stand for ASCII.
"""

import os
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, os.pardir, 'src', 'charsets', 'data')


def is_private_use(unit):
    return 0xE000 <= unit <= 0xF8FF


# Apple marks presentation variants by appending characters of this private range; the code
# stands for the base character before them.
APPLE_HINTS = range(0xF860, 0xF880)


def python_single(codec):
    table = {}
    for code in range(0x80, 0x100):
        try:
            text = bytes([code]).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            table[code] = ord(text)
    return table


def perl_dump(encoding, mode):
    perl = os.environ.get('TL_PERL') or shutil.which('perl')
    if not perl:
        sys.exit('perl not found (set TL_PERL)')
    out = subprocess.run([perl, os.path.join(HERE, 'encode_dump.pl'), encoding, mode],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        fields = [int(f, 16) for f in line.split()]
        rows[fields[0]] = fields[1:]
    return rows


def perl_single(encoding):
    """Apple tables: a code that Apple maps to a sequence (Thai tone marks in their shifted
    forms, Hebrew ligatures) gets the sequence's first character once the presentation hints
    are removed."""
    table = {}
    for code, units in perl_dump(encoding, 'single').items():
        base = [u for u in units if u not in APPLE_HINTS]
        if base:
            table[code] = base[0]
    return table


def perl_windows_cjk(encoding, keep_single):
    """East Asian Windows code pages without their private-use (EUDC) mappings; single bytes
    only where keep_single accepts them."""
    table = {}
    for code, units in perl_dump(encoding, 'double').items():
        if len(units) != 1 or is_private_use(units[0]):
            continue
        if code <= 0xFF and not keep_single(code):
            continue
        table[code] = units[0]
    return table


def without(table, codes):
    missing = [c for c in codes if c not in table]
    if missing:
        sys.exit('expected codes missing: ' + ', '.join('%04X' % c for c in missing))
    return {c: u for c, u in table.items() if c not in codes}


def overriding(table, changes):
    result = dict(table)
    result.update(changes)
    return result


def build_tables():
    t = {}
    for part in (1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 15, 16):
        t['8859_%d' % part] = python_single('iso8859_%d' % part)
    # ISO 8859-7 as published in 1987: the 2003 additions (euro, drachma, ypogegrammeni) out.
    t['8859_7'] = without(python_single('iso8859_7'), [0xA4, 0xA5, 0xAA])
    for cp in (1250, 1251, 1252, 1253, 1254, 1256, 1258, 437, 737, 874):
        t['CP%d' % cp] = python_single('cp%d' % cp)
    t['KOI8_R'] = python_single('koi8_r')
    # Outside the catalogue, which reads windows-1255 with the ISO-8859-8 table and
    # windows-1257 with ISO-8859-13: pages declared in them are decoded with their own tables.
    for cp in (1255, 1257):
        t['CP%d' % cp] = python_single('cp%d' % cp)

    for tid, enc in (('MAC_ARABIC', 'MacArabic'), ('MAC_CENTEURO', 'MacCentralEurRoman'),
                     ('MAC_CROATIAN', 'MacCroatian'), ('MAC_CYRILLIC', 'MacCyrillic'),
                     ('MAC_FARSI', 'MacFarsi'), ('MAC_HEBREW', 'MacHebrew'),
                     ('MAC_ICELAND', 'MacIcelandic'), ('MAC_ROMAN', 'MacRoman'),
                     ('MAC_TURKISH', 'MacTurkish'), ('MAC_THAI', 'MacThai')):
        t[tid] = perl_single(enc)
    # The Greek table in its earlier form: soft hyphen at 0x9C, 0xFF in Apple's private range.
    t['MAC_GREEK'] = overriding(perl_single('MacGreek'), {0x9C: 0x00AD, 0xFF: 0xF8A0})
    # Romanian with the plain letters where Apple now has S/T with comma below.
    t['MAC_ROMANIAN'] = overriding(perl_single('MacRomanian'),
                                   {0xAF: ord('S'), 0xBF: ord('s'), 0xDE: ord('T'), 0xDF: ord('t')})

    t['BIG5'] = perl_windows_cjk('cp950', lambda c: False)
    t['GB2312'] = perl_windows_cjk('cp936', lambda c: c == 0x80)
    t['SHIFTJIS'] = perl_windows_cjk('cp932', lambda c: 0xA1 <= c <= 0xDF)
    t['HANGUL'] = perl_windows_cjk('cp949', lambda c: False)
    # KS X 1001 before its 1998 additions of the euro sign and the registered sign.
    t['KSC5601'] = without(t['HANGUL'], [0xA2E6, 0xA2E7])
    t['JOHAB'] = without(perl_windows_cjk('johab', lambda c: False), [0xD9E6, 0xD9E7])
    return t


EXPECTED_COUNTS = {
    '8859_1': 128, '8859_2': 128, '8859_3': 121, '8859_4': 128, '8859_5': 128, '8859_6': 83,
    '8859_7': 122, '8859_8': 92, '8859_9': 128, '8859_10': 128, '8859_13': 128, '8859_14': 128,
    '8859_15': 128, '8859_16': 128,
    'CP1250': 123, 'CP1251': 127, 'CP1252': 123, 'CP1253': 111, 'CP1254': 121, 'CP1256': 128,
    'CP1258': 119, 'CP1255': 105, 'CP1257': 116, 'CP437': 128, 'CP737': 128, 'CP874': 97, 'KOI8_R': 128,
    'MAC_ARABIC': 128, 'MAC_CENTEURO': 128, 'MAC_CROATIAN': 128, 'MAC_CYRILLIC': 128,
    'MAC_FARSI': 128, 'MAC_HEBREW': 128, 'MAC_ICELAND': 128, 'MAC_ROMAN': 128,
    'MAC_TURKISH': 128, 'MAC_THAI': 122, 'MAC_GREEK': 128, 'MAC_ROMANIAN': 128,
    'BIG5': 13503, 'GB2312': 21792, 'SHIFTJIS': 7787, 'HANGUL': 17048, 'KSC5601': 17046,
    'JOHAB': 17046,
}


def table_bytes(table):
    out = bytearray(struct.pack('<HH', 0, len(table)))
    for code in sorted(table):
        if code < 0x80 or code > 0xFFFF or not 0 < table[code] <= 0xFFFF:
            sys.exit('bad record %04X -> %04X' % (code, table[code]))
        out += struct.pack('<HHHH', 0, code, 0, table[code])
    return bytes(out)


# The catalogue: group, then (id, info, font charset, web ids as written).
CATALOGUE = [
    ('Unicode', [('utf_8', 'UTF-8', -1, '<utf-8>')]),
    ('Arabic', [
        ('8859_6', 'ISO-8859-6', -1, '<iso-8859-6><arabic>'),
        ('cp1256', 'Windows (CP1256)', 178, '<windows-1256><cp1256>'),
        ('mac_arabic', 'Mac (Arabic)', -1, '<x-mac-arabic>'),
        ('mac_farsi', 'Mac (Farsi)', -1, '<x-mac-farsi>'),
    ]),
    ('Baltic', [
        ('8859_13', 'Latin 7 / Windows (ISO-8859-13 / CP1257)', 186,
         '<iso-8859-13><windows-1257><cp1257>'),
        ('mac_iceland', 'Mac (Iceland)', -1, '<x-mac-icelandic>'),
        ('8859_4', 'Latin 4 (ISO-8859-4)', -1, '<iso-8859-4><latin4>'),
        ('8859_10', 'Latin 6 (ISO-8859-10)', -1, '<iso-8859-10><latin6>'),
    ]),
    ('Celtic', [('8859_14', 'Latin 8 (ISO-8859-14)', -1, '<iso-8859-14><latin8>')]),
    ('Central-European', [
        ('8859_2', 'Latin 2 (ISO-8859-2)', -1, '<iso-8859-2><latin2>'),
        ('cp1250', 'Windows (CP1250)', 238, '<windows-1250><cp1250>'),
        ('mac_centeuro', 'Mac (Central European)', -1, '<x-mac-centraleurroman>'),
        ('mac_croatian', 'Mac (Croatian)', -1, '<x-mac-croatian>'),
        ('mac_romanian', 'Mac (Romanian)', -1, '<x-mac-romanian>'),
    ]),
    ('Chinese', [
        ('gb2312', 'Simplified / Windows (GB2312 / CP936)', 134,
         '<gb2312><gb2312-80><hz-gb-2312><cn-gb><euc-cn><x-euc-cn><iso-2022-cn><windows-936>'
         '<cp936>'),
        ('big5', 'Traditional / Windows (BIG5 / CP950)', 136,
         '<big5><windows-950><cp950><cn-big5>'),
    ]),
    ('Cyrillic', [
        ('cp1251', 'Windows (CP1251)', 204, '<windows-1251><cp1251>'),
        ('koi8_r', 'KOI8-R / CP878', -1, '<koi8-r><koi8r><cskoi8r><koi><koi8>'),
        ('mac_cyrillic', 'Mac (Cyrillic)', -1, '<x-mac-cyrillic><x-mac-ukrainian>'),
        ('8859_5', 'ISO-8859-5', -1, '<iso-8859-5><cyrillic>'),
    ]),
    ('Greek', [
        ('8859_7', 'ISO-8859-7', -1, '<iso-8859-7><greek>'),
        ('cp1253', 'Windows (CP1253)', 161, '<windows-1253><cp1253>'),
        ('mac_greek', 'Mac (Greek)', -1, '<x-mac-greek>'),
        ('cp737', 'DOS (CP737)', -1, '<cp737>'),
    ]),
    ('Hebrew', [
        ('8859_8', 'Windows (ISO-8859-8 / CP1255)', 177,
         '<iso-8859-8><iso-8859-8-i><windows-1255><cp1255><hebrew>'),
        ('mac_hebrew', 'Mac (Hebrew)', -1, '<x-mac-hebrew>'),
    ]),
    ('Japanese', [
        ('shiftjis', 'ShiftJIS / Windows (CP932)', 128,
         '<shift_jis><windows-932><cp932><sjis><x-sjis><x-shift-jis><iso-2022-jp><euc-jp>'
         '<x-euc-jp>'),
    ]),
    ('Korean', [
        ('hangul', 'Hangeul / Wansung / Windows (KSC5601 / CP949)', 129,
         '<ks_c_5601-1987><windows-949><cp949><ks_c_5861-1992><euc-kr><iso-2022-kr>'),
        ('johab', 'Johab', 130, '<johab>'),
    ]),
    ('Thai', [
        ('cp874', 'DOS / Windows (CP874)', 222, '<windows-874><cp874><x-mac-thai>'),
        ('mac_thai', 'Mac (Thai)', -1, 'x-mac-thai'),
    ]),
    ('Turkish', [
        ('8859_9', 'Latin 5 (ISO-8859-9)', -1, '<iso-8859-9><latin5>'),
        ('cp1254', 'Windows (CP1254)', 162, '<windows-1254><cp1254>'),
        ('mac_turkish', 'Mac (Turkish)', -1, '<x-mac-turkish>'),
        ('8859_3', 'Latin 3 Incl. Maltese/Esperanto (ISO-8859-3)', -1, '<iso-8859-3>'),
    ]),
    ('Vietnamese', [('cp1258', 'Windows (CP1258)', 163, '<windows-1258><cp1258>')]),
    ('Western', [
        ('8859_1', 'Latin 1 (ISO-8859-1)', -1, '<iso-8859-1><latin1><x-mac-latin1>'),
        ('cp1252', 'Windows (CP1252)', 0, '<windows-1252><cp1252>'),
        ('8859_15', 'Latin 9 (ISO-8859-15)', -1, '<iso-8859-15><latin9>'),
        ('mac_roman', 'Mac (Roman)', 77, '<macintosh><x-mac-roman><mac>'),
        ('cp437', 'DOS (CP437)', -1, '<cp437>'),
    ]),
]


def alphabets_bytes():
    lines = ['[Main]', 'Groups=' + ''.join('[%s]' % group for group, _ in CATALOGUE)]
    for group, rows in CATALOGUE:
        lines += ['', '[%s]' % group]
        lines += ['%s=[%s][%d][%s]' % row for row in rows]
    return ''.join(line + '\r\n' for line in lines).encode('ascii')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    tables = build_tables()
    wrong = {tid: len(t) for tid, t in tables.items() if len(t) != EXPECTED_COUNTS.get(tid)}
    if wrong or set(tables) != set(EXPECTED_COUNTS):
        sys.exit('record counts differ from the expected ones: %r' % wrong)

    # Every catalogue id except utf_8 needs a table.
    ids = {cid.upper() for _, rows in CATALOGUE for cid, *_ in rows} - {'UTF_8'}
    if not ids <= set(tables):
        sys.exit('catalogue ids without a table: %r' % sorted(ids - set(tables)))

    folder = os.path.join(out, 'codepages')
    os.makedirs(folder, exist_ok=True)
    for tid in sorted(tables):
        with open(os.path.join(folder, tid), 'wb') as f:
            f.write(table_bytes(tables[tid]))
    with open(os.path.join(out, 'alphabets'), 'wb') as f:
        f.write(alphabets_bytes())


if __name__ == '__main__':
    main()
