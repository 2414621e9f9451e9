#!/usr/bin/env python3
"""Every kvtool command that prints JSON, on the demo game folder and on edge
inputs, validated against its schema in docs/schema; and the same record and
field under the same key in mission dump, mission lint, mission diff, items
dump and bms show.

    json_schemas.py KVTOOL SCHEMA_DIR
"""
import copy
import glob
import json
import os
import shutil
import re
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    sys.exit('FAILED: the JSON Schema validator is missing (Debian: python3-jsonschema)')

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mission_check import item_block, join, split_items  # noqa: E402 (the mission builders)

KVTOOL, SCHEMA_DIR = sys.argv[1], sys.argv[2]
SCHEMAS = {}
for path in sorted(glob.glob(os.path.join(SCHEMA_DIR, '*.schema.json'))):
    schema = json.load(open(path))
    jsonschema.Draft202012Validator.check_schema(schema)
    SCHEMAS[os.path.basename(path)[:-len('.schema.json')]] = jsonschema.Draft202012Validator(schema)
USED = set()


def expect(cond, what):
    if not cond:
        sys.exit('FAILED: ' + what)


def errors(schema, doc):
    return [e.message for e in SCHEMAS[schema].iter_errors(doc)]


def valid(schema, doc, what):
    problems = errors(schema, doc)
    expect(not problems, '%s does not match %s: %s' % (what, schema, problems[:3]))
    USED.add(schema)
    return doc


def run(schema, *args, rc=(0,)):
    """Runs kvtool, checks its exit code and its standard output against the schema."""
    p = subprocess.run([KVTOOL] + list(args), capture_output=True, text=True)
    what = 'kvtool ' + ' '.join(args)
    expect(p.returncode in rc, '%s exit %d: %s' % (what, p.returncode, p.stderr))
    try:
        doc = json.loads(p.stdout)
    except ValueError as e:
        sys.exit('FAILED: %s prints no JSON (%s): %s' % (what, e, p.stdout[:200]))
    expect(isinstance(doc, dict) and list(doc)[:1] == ['schema_version'], what + ' starts with schema_version')
    return valid(schema, doc, what)


def kvtool(*args):
    p = subprocess.run([KVTOOL] + list(args), capture_output=True, text=True)
    expect(p.returncode == 0, 'kvtool %s: %s' % (' '.join(args), p.stderr))


def record(dump, kind, change, side):
    """The record of mission dump that a diff change names; side is 'A' or 'B'."""
    if kind == 'general':
        return dump['general']
    if kind == 'briefing':
        return {'briefing': dump['briefing']}
    if kind == 'item':
        # the index is the place in B, and in A for a removed item; A's changed item is found by its id
        if side == 'B' or change['change'] == 'removed':
            found = dump['item'][change['index']] if change['index'] < len(dump['item']) else None
            return found if found and found['id'] == change['id'] else None
        found = [r for r in dump['item'] if r['id'] == change['id']]
        return found[0] if found else None
    key = 'number' if 'number' in change else 'index'
    found = [r for r in dump[kind] if r[key] == change[key]]
    return found[0] if found else None


def check_diff(a, b, changes):
    """Each change names what the dumps of A and B hold under the same keys."""
    for c in changes:
        kind = c['record']
        expect(kind in ('general', 'briefing') or kind in a, 'record %s is a collection of mission dump' % kind)
        if c['change'] == 'changed':
            old, new = record(a, kind, c, 'A'), record(b, kind, c, 'B')
            expect(old is not None and new is not None, 'changed record in both dumps: %s' % c)
            expect(old[c['field']] == c['old'] and new[c['field']] == c['new'], 'dump values of %s' % c)
        elif c['change'] == 'added':
            expect(record(b, kind, c, 'B') is not None, 'added record in B: %s' % c)
        else:
            expect(record(a, kind, c, 'A') is not None, 'removed record in A: %s' % c)


def check_lint(dump, problems, class_groups):
    for p in problems:
        if 'item' in p:
            it = dump['item'][p['item']['index']]
            expect(it['index'] == p['item']['index'] and it['id'] == p['item']['id'], 'lint item in the dump: %s' % p)
        if 'field' in p:
            expect(p['field'] in dump['general'], 'lint field is a general key of the dump: %s' % p)
            if 'slot' in p:
                value = dump['general'][p['field']][p['slot']]
                expect(p['message'].startswith('%d ' % value), 'slot names the value: %s' % p)
        if 'event' in p:
            expect(any(e['index'] == p['event'] for e in dump['event']), 'lint event in the dump: %s' % p)
        if 'class_group' in p:
            expect(p['class_group'] in class_groups, 'class group is a bms show count: %s' % p)


def rejected(schema, doc, what):
    expect(errors(schema, doc), 'the %s schema rejects %s' % (schema, what))


def main():
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, 'game')
        kvtool('demo-data', game)
        w = lambda name: os.path.join(work, name)  # noqa: E731

        # the demo folder: every command that prints JSON
        dumps = {}
        for m in ('ashfall', 'coastal'):
            mis = os.path.join(game, m + '.mis')
            dumps[m] = run('mission-dump', 'mission', 'dump', mis, '--data', game)
            # outside the game folder (nothing to find there), without --data
            alone = w(m + '-alone.mis')
            shutil.copyfile(mis, alone)
            plain = run('mission-dump', 'mission', 'dump', alone)
            expect(all('trigger_descriptions' in e for e in dumps[m]['event']), m + ': described with --data')
            expect(not any('trigger_descriptions' in e for e in plain['event']), m + ': not described without')
            lint = run('mission-lint', 'mission', 'lint', mis, '--data', game, '--json', rc=(0, 1))
            check_lint(dumps[m], lint['problems'], ())
            same = run('mission-diff', 'mission', 'diff', mis, mis, '--json')
            expect(same['changes'] == [], m + ' against itself')
        items = run('items-dump', 'items', 'dump', '--data', game)['definitions']
        for it in dumps['ashfall']['item']:
            d = items[it['def_index']]
            expect(d['index'] == it['def_index'] and d['type_id'] == it['type_id'] and d['class'] == it['class'],
                   'item %d and its definition' % it['index'])
        bms = run('bms-show', 'bms', 'show', os.path.join(game, 'ashfall.bms'))
        general = dumps['ashfall']['general']
        shared = [k for k in bms if k in general]
        expect({'name', 'terrain', 'default_equipment', 'wind'} <= set(shared), 'bms show uses the keywords')
        for k in shared:
            expect(bms[k] == general[k], 'bms show %s: %s against the dump %s' % (k, bms[k], general[k]))
        class_groups = set(bms['counts']) - {'events'}
        for archive in ('da2.pff', 'kvbase.pff', 'terrains.pff'):
            run('pff-list', 'pff', 'list', os.path.join(game, archive))
        kvtool('pff', 'extract', os.path.join(game, 'da2.pff'), 'text.bin', w('text.bin'))
        run('text-dump', 'text', 'dump', w('text.bin'))
        kvtool('pff', 'extract', os.path.join(game, 'kvbase.pff'), 'house.3di', w('house5.3di'))
        kvtool('pff', 'extract', os.path.join(game, 'da2.pff'), 'house.3di', w('house8.3di'))
        expect(run('model-dump', 'model', 'dump', w('house5.3di'))['version'] == 5, 'a version 5 model')
        expect(run('model-dump', 'model', 'dump', w('house8.3di'))['version'] >= 8, 'a version 8 model')
        os.makedirs(w('terrain'))
        for t in ('valley', 'coast'):
            run('terrain-load', 'terrain', 'load', t, '--data', game, '--out', w('terrain'))

        # edge inputs: an empty mission, a short archive and a text table of nothing
        empty = w('empty.mis')
        open(empty, 'w').close()
        nothing = run('mission-dump', 'mission', 'dump', empty)
        expect(nothing['item'] == [] and nothing['event'] == [] and nothing['wind'] == [], 'the empty mission')
        run('mission-lint', 'mission', 'lint', empty, '--json', rc=(0, 1))
        run('mission-diff', 'mission', 'diff', empty, empty, '--json')
        coastal = os.path.join(game, 'coastal.mis')
        for a, b, kind in ((empty, coastal, 'added'), (coastal, empty, 'removed')):
            changes = run('mission-diff', 'mission', 'diff', a, b, '--json', rc=(1,))['changes']
            items_changed = [c for c in changes if c['record'] == 'item']
            expect(len(items_changed) == len(dumps['coastal']['item']) and
                   all(c['change'] == kind for c in items_changed), 'every item %s' % kind)
            check_diff(nothing if a == empty else dumps['coastal'], nothing if b == empty else dumps['coastal'],
                       changes)
        src = w('one.txt')
        open(src, 'w').write('[Empty]\n')
        kvtool('text', 'build', src, w('one.bin'))
        run('text-dump', 'text', 'dump', w('one.bin'))
        kvtool('pff', 'build', w('one.pff'), '--long-entries', src)
        run('pff-list', 'pff', 'list', w('one.pff'))

        # lint: a problem of every subject key
        text = open(coastal).read()
        head, blocks, tail = split_items(text)
        n = len(blocks)
        first_id = int(re.search(r'  id (\d+)', blocks[0]).group(1))
        planted = blocks + [
            item_block(0, ['id 90001', 'type_id 99999', 'position 0 0 0']),
            item_block(0, ['id %d' % first_id, 'type_id 1001', 'position 256 0 0']),
            item_block(0, ['id 90003', 'type_id 6005', 'position 0 512 0', 'waypoint_id 60']),
        ] + [item_block(0, ['id %d' % (91000 + k), 'type_id 2001', 'position %d 0 0' % (k * 256)])
             for k in range(260)]
        bad_head = head.replace('name "Coastal Watch"', 'name "%s"' % ('Coastal Watch ' * 4).strip())
        bad_head = re.sub(r'default_equipment \d+ \d+ \d+ \d+', 'default_equipment 0 0 0 99', bad_head)
        bad_head = bad_head.replace('begin triggers 1\n    0 1 1 3 1 -1 -1 0\n',
                                    'begin triggers 1\n    0 2 0 77 0 0 0 0\n', 1)
        bad = w('planted.mis')
        open(bad, 'w').write(join(bad_head, planted, tail))
        lint = run('mission-lint', 'mission', 'lint', bad, '--data', game, '--json', rc=(1,))['problems']
        subjects = {k for p in lint for k in ('item', 'waypoint', 'event', 'field', 'class_group') if k in p}
        expect(subjects == {'item', 'waypoint', 'event', 'field', 'class_group'}, 'every subject key: %s' % lint)
        expect({'index': n, 'id': 90001} in [p.get('item') for p in lint if p['code'] == 'unknown-type'],
               'an item by index and id: %s' % lint)
        expect({'code': 'equipment', 'severity': 'warning', 'message': '99 is not in the sidearm table',
                'field': 'default_equipment', 'slot': 3}.items() <= next((p for p in lint if p['code'] == 'equipment'),
                                                                         {}).items(),
               'the equipment slot: %s' % lint)
        expect(any(p.get('waypoint') == 60 for p in lint) and any(p.get('event') == 0 for p in lint),
               'a waypoint path and an event: %s' % lint)
        bad_dump = run('mission-dump', 'mission', 'dump', bad, '--data', game)
        check_lint(bad_dump, lint, class_groups)

        # diff: added, removed and changed items, and a change of every other kind of record
        ids = [int(re.search(r'  id (\d+)', b).group(1)) for b in blocks]
        changed = list(reversed(blocks))
        moved, removed = ids[3], ids[5]
        changed = [re.sub(r'position -?\d+ -?\d+ -?\d+', 'position 1 2 3', b) if ids[n - 1 - k] == moved else b
                   for k, b in enumerate(changed)]
        changed = [b for k, b in enumerate(changed) if ids[n - 1 - k] != removed]
        changed.append(item_block(0, ['id 95000', 'type_id 1001', 'position 0 0 0', 'facing 90 0']))
        new_head = head.replace('name "Coastal Watch"', 'name "Coastal Storm"')
        new_head = re.sub(r'default_equipment \d+ \d+ \d+ \d+', 'default_equipment 1 2 3 4', new_head)
        new_head = new_head.replace('clear the village', 'hold the village')
        new_head = new_head.replace('description "Beach patrol"', 'description "Dune patrol"')
        new_head = new_head.replace('description "Village square"', 'description "Market"')
        new_head = new_head.replace('begin layer 1\n  description "Village"', 'begin layer 1\n  description "Town"')
        new_head = new_head.replace('end group\n\nbegin group 3', 'end group\n\nbegin group 4\n  description "Reserve"\n'
                                    'end group\n\nbegin group 3', 1)
        new_head = new_head.replace('0 1 1 3 1 -1 -1 0', '0 1 1 3 2 -1 -1 0', 1)
        new_head = new_head.replace('begin event 0', 'begin wind 1\n  name "Gale"\n  start 10\n  stop 90\n'
                                    '  heading 180\n  speed 30\nend wind\n\nbegin event 0', 1)
        copy_path = w('copy.mis')
        open(copy_path, 'w').write(join(new_head, changed, tail))
        changes = run('mission-diff', 'mission', 'diff', coastal, copy_path, '--json', rc=(1,))['changes']
        kinds = {(c['record'], c['change']) for c in changes}
        want = {('general', 'changed'), ('briefing', 'changed'), ('item', 'changed'), ('item', 'added'),
                ('item', 'removed'), ('waypoint', 'changed'), ('areatrig', 'changed'), ('layer', 'changed'),
                ('group', 'added'), ('event', 'changed'), ('wind', 'added')}
        expect(want <= kinds, 'diff kinds missing: %s' % (want - kinds))
        copy_dump = run('mission-dump', 'mission', 'dump', copy_path)
        check_diff(dumps['coastal'], copy_dump, changes)
        by_id = {c['id']: c for c in changes if c['record'] == 'item'}
        expect(by_id[removed]['index'] == 5 and by_id[95000]['index'] == n - 1, 'item indexes: %s' % by_id)
        expect(by_id[moved]['field'] == 'position' and by_id[moved]['new'] == [1, 2, 3], 'a moved item')
        expect({'record': 'general', 'change': 'changed', 'field': 'default_equipment', 'old': [23, 24, 32, 28],
                'new': [1, 2, 3, 4]} in changes, 'default_equipment as one row: %s' % changes)

        # the forms another writer adds: file and line on each problem, a parse
        # error, and several files in one document
        problems = [dict(p, file=bad, line=1) for p in lint]
        valid('mission-lint', {'schema_version': 1, 'problems': problems}, 'problems with file and line')
        parse = {'file': bad, 'line': 4, 'code': 'parse-error', 'severity': 'error', 'message': 'bad line'}
        valid('mission-lint', {'schema_version': 1, 'problems': [parse]}, 'a parse error')
        valid('mission-lint', {'schema_version': 1, 'files': [{'file': bad, 'problems': problems},
                                                             {'file': empty, 'problems': [parse]}]}, 'a batch')

        # the schemas hold: earlier keys and shapes are refused
        doc = copy.deepcopy(copy_dump)
        doc['area_triggers'] = doc.pop('areatrig')
        rejected('mission-dump', doc, 'area_triggers')
        doc = copy.deepcopy(copy_dump)
        doc['item'][0]['x'] = doc['item'][0].pop('position')[0]
        rejected('mission-dump', doc, 'an item with x')
        doc = copy.deepcopy(copy_dump)
        del doc['schema_version']
        rejected('mission-dump', doc, 'no schema_version')
        rejected('mission-lint', {'schema_version': 1, 'problems': [dict(lint[0], item=n)]}, 'an item as a number')
        rejected('mission-lint', {'schema_version': 1, 'problems': [{'code': 'lonely-waypoint',
                                  'severity': 'warning', 'message': 'm', 'path': 60}]}, 'path')
        rejected('mission-lint', {'schema_version': 1, 'problems': [{'code': 'export-cut', 'severity': 'error',
                                  'message': 'm', 'group': 'people'}]}, 'group')
        rejected('mission-lint', {'schema_version': 1, 'problems': [{'code': 'unknown-type', 'severity': 'error',
                                  'message': 'm', 'event': 1, 'waypoint': 2}]}, 'two subjects')
        doc = copy.deepcopy(by_id[moved])
        del doc['index']
        rejected('mission-diff', {'schema_version': 1, 'changes': [doc]}, 'an item change without index')
        rejected('mission-diff', {'schema_version': 1, 'changes': [dict(by_id[moved], field='x')]}, 'field x')
        rejected('items-dump', {'schema_version': 1, 'definitions': [dict(items[0], item_number=1)]}, 'item_number')
        rejected('bms-show', dict(bms, primary=1), 'primary')

    expect(USED == set(SCHEMAS), 'schemas no command was checked against: %s' % (set(SCHEMAS) - USED))
    print('ok: %d schemas' % len(SCHEMAS))


if __name__ == '__main__':
    main()
