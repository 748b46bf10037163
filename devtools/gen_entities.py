#!/usr/bin/env python3
"""Writes the three embedded entity lists of src/charsets/data.

    devtools/gen_entities.py [output folder]     (default: src/charsets/data)

Each list is UTF-16LE text with a byte-order mark, one "name=character" entry per line, lines
ended by CR LF. The lists hold no header line: the reader takes every line as an entry.

Names and their order are written out here, because the order is part of the contract (the
escaper relies on amp being the first entry of the basic list, and on lists being loaded in
this order); the characters come from Python's table of the HTML 4.01 entities.
"""

import html.entities
import os
import sys

BASIC = ["amp", "quot", "lt", "gt"]

# The symbol entities in the order in which HTML 4.01 defines them.
SYMBOLS = (
    ["fnof"]
    + "Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota Kappa Lambda Mu Nu Xi Omicron Pi Rho"
    " Sigma Tau Upsilon Phi Chi Psi Omega".split()
    + "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho"
    " sigmaf sigma tau upsilon phi chi psi omega thetasym upsih piv".split()
    + "bull hellip prime Prime oline frasl".split()
    + "weierp image real trade alefsym".split()
    + "larr uarr rarr darr harr crarr lArr uArr rArr dArr hArr".split()
    + "forall part exist empty nabla isin notin ni prod sum minus lowast radic prop infin ang"
    " and or cap cup int there4 sim cong asymp ne equiv le ge sub sup nsub sube supe oplus"
    " otimes perp sdot".split()
    + "lceil rceil lfloor rfloor lang rang".split()
    + ["loz"]
    + "spades clubs hearts diams".split()
)

# The special entities other than the four markup characters, in their HTML 4.01 order.
SPECIALS = (
    "OElig oelig Scaron scaron Yuml circ tilde ensp emsp thinsp zwnj zwj lrm rlm ndash mdash"
    " lsquo rsquo sbquo ldquo rdquo bdquo dagger Dagger permil lsaquo rsaquo euro".split()
)

LATIN1 = [html.entities.codepoint2name[cp] for cp in range(0xA0, 0x100)]

LISTS = {
    "entities_basic": BASIC,
    "entities_general": LATIN1,
    "entities_xtended": SYMBOLS + SPECIALS,
}


def check(lists):
    sizes = {name: len(entries) for name, entries in lists.items()}
    assert sizes == {"entities_basic": 4, "entities_general": 96, "entities_xtended": 152}, sizes
    names = [n for entries in lists.values() for n in entries]
    chars = [html.entities.name2codepoint[n] for n in names]
    assert len(set(names)) == len(names), "a name occurs twice"
    assert len(set(chars)) == len(chars), "a character occurs twice"
    assert html.entities.name2codepoint["lang"] == 0x2329
    assert html.entities.name2codepoint["rang"] == 0x232A
    assert all(cp <= 0xFFFF for cp in chars), "every character must be one UTF-16 unit"


def render(entries):
    text = "".join("%s=%s\r\n" % (n, chr(html.entities.name2codepoint[n])) for n in entries)
    return b"\xff\xfe" + text.encode("utf-16-le")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "src", "charsets", "data")
    check(LISTS)
    os.makedirs(out, exist_ok=True)
    for name, entries in LISTS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(render(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
