#!/usr/bin/env python3
"""Writes a mission with COUNT items: the item blocks of a mission text file
repeated (each copy moved a little and given a new id) until there are COUNT.

    big_mission.py IN.mis OUT.mis COUNT
"""
import re
import sys


def main():
    source, target, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    text = open(source, encoding='latin-1').read()
    blocks = re.findall(r'begin item \d+\n.*?end item\n\n', text, re.S)
    first = text.index(blocks[0])
    last = text.index(blocks[-1]) + len(blocks[-1])
    out = []
    for n in range(count):
        b = blocks[n % len(blocks)]
        shift = (n // len(blocks)) * 2048  # 8 m further east per round
        b = re.sub(r'begin item \d+', 'begin item %d' % n, b, count=1)
        b = re.sub(r'\n  id \d+', '\n  id %d' % (n + 1), b, count=1)
        b = re.sub(r'\n  position (-?\d+)', lambda m: '\n  position %d' % (int(m.group(1)) + shift), b, count=1)
        out.append(b)
    head = re.sub(r'num_items \d+', 'num_items %d' % count, text[:first])
    open(target, 'w', encoding='latin-1').write(head + ''.join(out) + text[last:])


if __name__ == '__main__':
    main()
