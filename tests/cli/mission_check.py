#!/usr/bin/env python3
"""kvtool mission lint and mission diff end to end, on the demo game's coastal
mission: planted problems give their codes, severities, keys and exit codes;
a reordered and changed copy gives exactly its changes.

    mission_check.py KVTOOL
"""
import json
import os
import re
import subprocess
import sys
import tempfile

KVTOOL = sys.argv[1]


def run(*args):
    p = subprocess.run([KVTOOL] + list(args), capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def expect(cond, what):
    if not cond:
        sys.exit('FAILED: ' + what)


def split_items(text):
    """The text before the items, the item blocks, the text after them."""
    blocks = re.findall(r'begin item \d+\n.*?end item\n\n', text, re.S)
    first = text.index(blocks[0])
    last = text.index(blocks[-1]) + len(blocks[-1])
    return text[:first], blocks, text[last:]


def item_block(number, fields):
    return 'begin item %d\n%send item\n\n' % (number, ''.join('  %s\n' % f for f in fields))


def join(head, blocks, tail):
    blocks = [re.sub(r'begin item \d+', 'begin item %d' % n, b, count=1) for n, b in enumerate(blocks)]
    head = re.sub(r'num_items \d+', 'num_items %d' % len(blocks), head)
    return head + ''.join(blocks) + tail


def lint(path, game, *extra):
    rc, out, err = run('mission', 'lint', path, '--data', game, '--json', *extra)
    expect(rc in (0, 1), 'lint %s exit %d: %s' % (path, rc, err))
    problems = json.loads(out)['problems']
    keys = ('item', 'waypoint', 'event', 'field', 'class_group')
    for p in problems:
        expect(sum(k in p for k in keys) == 1, 'one subject key: %s' % p)
        expect(p['severity'] in ('error', 'warning'), 'severity: %s' % p)
    return rc, problems


def main():
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, 'game')
        rc, _, err = run('demo-data', game)
        expect(rc == 0, 'demo-data: ' + err)
        clean = os.path.join(game, 'coastal.mis')
        text = open(clean).read()

        # the demo mission has no error
        rc, problems = lint(clean, game)
        expect(rc == 0 and not [p for p in problems if p['severity'] == 'error'], 'clean mission: %s' % problems)
        rc_strict, _ = lint(clean, game, '--strict')
        expect(rc_strict == (1 if problems else 0), '--strict counts warnings')

        # planted problems
        head, blocks, tail = split_items(text)
        first_id = int(re.search(r'  id (\d+)', blocks[0]).group(1))
        n = len(blocks)
        planted = blocks + [
            item_block(0, ['id 90001', 'type_id 99999', 'position 0 0 0']),               # unknown-type
            item_block(0, ['id %d' % first_id, 'type_id 1001', 'position 256 0 0']),      # duplicate-id
            item_block(0, ['id 90002', 'type_id 2001', 'position 0 256 0', 'waypoint_id 50']),  # empty-path
            item_block(0, ['id 90003', 'type_id 6005', 'position 0 512 0', 'waypoint_id 60']),  # lonely-waypoint
            item_block(0, ['id 90004', 'type_id 1001', 'position 600000 0 0']),           # outside-map
        ]
        planted += [item_block(0, ['id %d' % (91000 + k), 'type_id 2001', 'position %d 0 0' % (k * 256)])
                    for k in range(260)]                                                    # export-cut people
        head = head.replace('name "Coastal Watch"', 'name "%s"' % ('Coastal Watch ' * 4).strip())  # text-cut
        head = re.sub(r'default_equipment \d+ \d+ \d+ \d+', 'default_equipment 0 0 0 99', head)  # equipment
        head = re.sub(r'terrain coast(\.trn)?\n', 'terrain nosuchland\n', head)                   # missing-terrain
        head = re.sub(r'begin triggers 1\n    0 1 1 3 1 -?\d+ -1 0\n',
                            'begin triggers 1\n    0 2 0 77 0 0 0 0\n', head, count=1)                 # event-ref in event 0
        bad = os.path.join(work, 'planted.mis')
        open(bad, 'w').write(join(head, planted, tail))
        rc, problems = lint(bad, game)
        expect(rc == 1, 'planted mission exits 1')
        subject = lambda p: next(k for k in p if k in ('item', 'waypoint', 'event', 'field', 'class_group'))
        got = {(p['code'], p['severity'], subject(p), json.dumps(p[subject(p)], sort_keys=True)) for p in problems}
        item = lambda index, id: json.dumps({'index': index, 'id': id}, sort_keys=True)
        want = {
            ('unknown-type', 'error', 'item', item(n, 90001)),
            ('duplicate-id', 'error', 'item', item(n + 1, first_id)),
            ('empty-path', 'error', 'item', item(n + 2, 90002)),
            ('lonely-waypoint', 'warning', 'waypoint', '60'),
            ('outside-map', 'warning', 'item', item(n + 4, 90004)),
            ('export-cut', 'error', 'class_group', '"people"'),
            ('text-cut', 'warning', 'field', '"name"'),
            ('equipment', 'warning', 'field', '"default_equipment"'),
            ('missing-terrain', 'error', 'field', '"terrain"'),
            ('event-ref', 'error', 'event', '0'),
        }
        expect(want <= got, 'planted problems missing: %s' % (want - got))
        # the missing terrain's file is named as the mission gives it, ".trn" added only to a bare name
        for given in ('nosuchland', 'nosuchland.trn'):
            named = os.path.join(work, 'named.mis')
            open(named, 'w').write(join(head.replace('terrain nosuchland\n', 'terrain %s\n' % given), planted, tail))
            _, found = lint(named, game)
            said = [p.get('message') for p in found if p['code'] == 'missing-terrain']
            expect(said == ['terrain definition nosuchland.trn is not in the game data'], 'missing terrain %s: %s' % (given, said))
        rc, out, _ = run('mission', 'lint', bad, '--data', game)
        expect(rc == 1 and re.search(r'%s:\d+: error: unknown-type: item %d \(id 90001\): type 99999 has no definition'
                                     % (re.escape(bad), n), out),
               'the line for people: ' + out[:400])

        # diff: the same mission, then a reordered and changed copy
        rc, out, _ = run('mission', 'diff', clean, clean, '--json')
        expect(rc == 0 and json.loads(out) == {'schema_version': 1, 'changes': []}, 'a mission against itself')
        head, blocks, tail = split_items(text)
        ids = [int(re.search(r'  id (\d+)', b).group(1)) for b in blocks]
        changed = list(reversed(blocks))
        moved = ids[3]
        changed = [re.sub(r'position -?\d+ -?\d+ -?\d+', 'position 1 2 3', b) if ids[len(blocks) - 1 - k] == moved
                   else b for k, b in enumerate(changed)]
        removed = ids[5]
        changed = [b for k, b in enumerate(changed) if ids[len(blocks) - 1 - k] != removed]
        changed.append(item_block(0, ['id 95000', 'type_id 1001', 'position 0 0 0']))
        head = head.replace('name "Coastal Watch"', 'name "Coastal Storm"')
        copy = os.path.join(work, 'copy.mis')
        open(copy, 'w').write(join(head, changed, tail))
        rc, out, _ = run('mission', 'diff', clean, copy, '--json')
        expect(rc == 1, 'differing missions exit 1')
        changes = json.loads(out)['changes']
        copy_ids = [int(re.search(r'  id (\d+)', b).group(1)) for b in changed]
        old_position = [int(x) for x in re.search(r'position (-?\d+) (-?\d+) (-?\d+)', blocks[3]).groups()]
        # items carry their place in the table: of the copy, of the original for the removed one
        want = [
            {'record': 'general', 'change': 'changed', 'field': 'name', 'old': 'Coastal Watch', 'new': 'Coastal Storm'},
            {'record': 'item', 'id': moved, 'index': copy_ids.index(moved), 'change': 'changed', 'field': 'position',
             'old': old_position, 'new': [1, 2, 3]},
            {'record': 'item', 'id': removed, 'index': 5, 'change': 'removed'},
            {'record': 'item', 'id': 95000, 'index': copy_ids.index(95000), 'change': 'added'},
        ]
        key = lambda c: json.dumps(c, sort_keys=True)
        expect(sorted(map(key, changes)) == sorted(map(key, want)), 'diff changes: %s' % changes)
        rc, out, _ = run('mission', 'diff', clean, copy)
        expect('general: name: "Coastal Watch" -> "Coastal Storm"' in out and 'item %d: removed' % removed in out,
               'diff lines: ' + out)

        # usage and missing files
        expect(run('mission', 'lint')[0] == 64, 'lint without a file')
        expect(run('mission', 'diff', clean)[0] == 64, 'diff with one file')
        expect(run('mission', 'lint', os.path.join(work, 'none.mis'))[0] == 2, 'lint of a missing file')
        expect(run('mission', 'diff', clean, os.path.join(work, 'none.mis'))[0] == 2, 'diff with a missing file')
    print('ok')


if __name__ == '__main__':
    main()
