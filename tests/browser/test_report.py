#!/usr/bin/python3
"""Mission reports in a real browser: kvtool mission report on missions of the
demo game, opened in headless Chromium. The drawn items, paths and areas
against the mission's dump, the hover card, the Show toggles, a problem's
click, a hostile mission's names, and no request to any network. A
screenshot of each page is kept in OUTDIR.

    test_report.py KVTOOL OUTDIR
"""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

KVTOOL = sys.argv[1]
OUT = sys.argv[2]
failures = []

# The editor's Show box bits.
SHOW_PEOPLE = 0x8
SHOW_TEAM_BLUE = 0x20000
MARKER, CORNER = 6005, 6013


def run(*args):
    p = subprocess.run([KVTOOL] + list(args), capture_output=True)
    if p.returncode not in (0, 1):
        sys.exit('FAILED: kvtool %s: exit %d: %s' % (' '.join(args), p.returncode, p.stderr.decode()))
    return p.stdout.decode('latin-1')


def expect(cond, what):
    print(('ok: ' if cond else 'FAILED: ') + what)
    if not cond:
        failures.append(what)


def item_blocks(text):
    return re.findall(r'begin item \d+\n.*?end item\n', text, re.S)


def set_field(block, key, value):
    if re.search(r'\n  %s .*' % key, block):
        return re.sub(r'\n  %s .*' % key, '\n  %s %s' % (key, value), block, count=1)
    return block.replace('\nend item', '\n  %s %s\nend item' % (key, value))


def write_variant(source, target, edit):
    text = open(source, encoding='latin-1').read()
    open(target, 'w', encoding='latin-1').write(edit(text))


def planted(text):
    """Item 5 takes the id of item 0 (duplicate-id); item 7 leaves the map (outside-map)."""
    blocks = item_blocks(text)
    first_id = re.search(r'\n  id (\d+)', blocks[0]).group(1)
    text = text.replace(blocks[5], set_field(blocks[5], 'id', first_id), 1)
    return text.replace(blocks[7], set_field(blocks[7], 'position', '900000 0 0'), 1)


HOSTILE_NAME = "</script><script>window.__kvPwned=1</script>'<!--&amp;"
HOSTILE_GROUP = "<img src=x onerror=alert(2)>"
HOSTILE_EVENT = "<!--<script>window.__kvPwned=3</script>"


def hostile(text):
    text = re.sub(r'\n  name "[^"\n]*"', '\n  name "%s"' % HOSTILE_NAME, text, count=1)
    text = re.sub(r'\n  designer "[^"\n]*"', '\n  designer "<script>alert(1)</script>"', text, count=1)
    text = re.sub(r'(begin group 3\n  description )"[^"\n]*"', r'\1"%s"' % HOSTILE_GROUP, text, count=1)
    text = re.sub(r'(begin event 0\n  name )"[^"\n]*"', r'\1"%s"' % HOSTILE_EVENT, text, count=1)
    return text


def shown_items(dump):
    hidden_layers = dump['general'].get('hidden_layers', 0)
    return [it for it in dump['item']
            if 1 <= it['class'] <= 9 and 0 <= it['team'] <= 4 and not (hidden_layers >> it['layer']) & 1]


def path_members(dump, number):
    markers = [it for it in dump['item'] if it['type_id'] == MARKER and it['waypoint_id'] == number]
    return sorted(markers, key=lambda it: it['wpnumber'])


def visible_items(b):
    return b.eval('Array.from(document.querySelectorAll("#layer .item")).filter('
                  'g => getComputedStyle(g).display !== "none").map(g => +g.getAttribute("data-item-index"))')


def click_element(b, selector):
    r = b.eval('(() => { const e = document.querySelector(%s); e.scrollIntoView({block: "center"});'
               ' const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()'
               % json.dumps(selector))
    b.click(r[0], r[1])


def check_layout(b, dump, name):
    """Every shown item drawn once at its place; paths and areas."""
    shown = shown_items(dump)
    drawn = b.eval('Array.from(document.querySelectorAll("[data-item-index]")).map(g => '
                   '[+g.getAttribute("data-item-index"), +g.getAttribute("data-item-id"), '
                   'g.transform.baseVal.getItem(0).matrix.e, g.transform.baseVal.getItem(0).matrix.f])')
    expect(len(drawn) == len(shown), '%s: %d drawn items for %d shown items' % (name, len(drawn), len(shown)))
    geo = b.eval('(() => { const l = document.getElementById("layer"); return [l.width.baseVal.value, '
                 'l.height.baseVal.value, +l.dataset.centreX, +l.dataset.centreY, +l.dataset.zoom]; })()')
    w, h, cx, cy, zoom = geo
    by_index = {it['index']: it for it in shown}
    misplaced = []
    for index, item_id, x, y in drawn:
        it = by_index.get(index)
        if not it or it['id'] != item_id or abs(x - (w / 2 + zoom * (it['position'][0] - cx))) > 0.1 or \
                abs(y - (h / 2 - zoom * (it['position'][1] - cy))) > 0.1:
            misplaced.append(index)
    expect(not misplaced, '%s: every item at its place and with its id (wrong: %s)' % (name, misplaced[:5]))
    shown_index = set(by_index)
    for wp in dump['waypoint']:
        members = path_members(dump, wp['number'])
        want = len(members) >= 2 and members[0]['index'] in shown_index
        points = b.eval('(() => { const p = document.querySelector(\'.path[data-path="%d"] polyline, '
                        '.path[data-path="%d"] polygon\'); return p ? p.points.numberOfItems : 0; })()'
                        % (wp['number'], wp['number']))
        expect(points == (len(members) if want else 0),
               '%s: path %d drawn through its %d markers' % (name, wp['number'], len(members)))
    areas = sorted({it['wpnumber'] for it in dump['item'] if it['type_id'] == CORNER})
    drawn_areas = b.eval('Array.from(document.querySelectorAll(".area")).map(a => +a.dataset.area)')
    expect(sorted(drawn_areas) == areas, '%s: area triggers %s outlined' % (name, areas))


def check_events(b, dump, name):
    texts = b.eval('Array.from(document.querySelectorAll("#events .event")).map(e => '
                   '[e.querySelector("h3").textContent, Array.from(e.querySelectorAll(".triggers li, '
                   '.actions li")).map(li => li.textContent)])')
    expect(len(texts) == len(dump['event']), '%s: %d events listed' % (name, len(dump['event'])))
    for (title, rows), ev in zip(texts, dump['event']):
        want = ev.get('trigger_descriptions', []) + ev.get('action_descriptions', [])
        ok = title.endswith(ev['name']) and len(rows) == len(want) and all(w in r for r, w in zip(rows, want))
        expect(ok, '%s: event %d with its name and its rows as the editor prints them' % (name, ev['index']))


def check_network(b, name):
    outside = [u for u in b.requests if not (u.startswith('file://') or u.startswith('data:'))]
    expect(not outside, '%s: no request to any network (%s)' % (name, outside[:3]))
    expect(not b.dialogs, '%s: no dialog opened (%s)' % (name, b.dialogs))


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, 'game')
        run('demo-data', game)
        run('pff', 'extract', os.path.join(game, 'da2.pff'), 'text.bin', os.path.join(work, 'text.bin'))

        def text(section, key):
            return run('text', 'get', os.path.join(work, 'text.bin'), section, key).rstrip('\n')

        missions = {'ashfall': os.path.join(game, 'ashfall.mis'), 'coastal': os.path.join(game, 'coastal.mis')}
        missions['planted'] = os.path.join(work, 'planted.mis')
        write_variant(missions['ashfall'], missions['planted'], planted)
        missions['hostile'] = os.path.join(work, 'hostile.mis')
        write_variant(missions['ashfall'], missions['hostile'], hostile)
        b = cdp.Browser()
        try:
            for name, path in missions.items():
                html = os.path.join(OUT, 'report_%s.html' % name)
                run('mission', 'report', path, '--data', game, '-o', html)
                dump = json.loads(run('mission', 'dump', path, '--data', game))
                b.requests, b.dialogs, b.console = [], [], []
                b.open(html)
                check_layout(b, dump, name)
                check_events(b, dump, name)
                embedded = json.loads(b.eval('document.getElementById("mission-data").textContent'))
                expect(embedded == dump, '%s: the page embeds the JSON of mission dump' % name)

                if name == 'ashfall':
                    # the hover card of the first item that is on top at its place
                    index = b.eval('(() => { for (const g of document.querySelectorAll("#layer .item")) {'
                                   ' const r = g.getBoundingClientRect(), x = r.x + r.width / 2, '
                                   'y = r.y + r.height / 2; const e = document.elementFromPoint(x, y);'
                                   ' if (e && e.closest(".item") === g) return +g.dataset.itemIndex; } })()')
                    it = dump['item'][index]
                    r = b.eval('(() => { const r = document.querySelector(\'[data-item-index="%d"]\')'
                               '.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()'
                               % index)
                    b.mouse('mouseMoved', r[0], r[1])
                    card = b.eval('document.getElementById("card").hidden ? "" : '
                                  'document.getElementById("card").innerText')
                    group = dump['group'][[g['number'] for g in dump['group']].index(it['group_id'])] \
                        if it['group_id'] else None
                    teams = ['NEUTRALTEAM', 'GOODTEAM', 'EVILTEAM', 'YELLOWTEAM', 'VIOLETTEAM']
                    want = ['Item %d' % index, 'Id %d' % it['id'], 'Team %s' % text('Teams', teams[it['team']]),
                            'Position (m) %d, %d, %d' % (it['position'][0] >> 8, it['position'][1] >> 8, it['position'][2] >> 8),
                            'Heading %d' % it['facing'][0]]
                    if group:
                        want.append('Group %2d - %s' % (group['number'], group['description']))
                    lines = [re.sub(r'\s+', ' ', line).strip() for line in card.split('\n')]
                    missing = [w for w in want if re.sub(r'\s+', ' ', w) not in lines]
                    expect(not missing, 'ashfall: the hover card of item %d (missing %s in %s)'
                           % (index, missing, lines))
                    b.screenshot(os.path.join(OUT, 'report_ashfall_card.png'))
                    b.click(r[0], r[1])
                    details = b.eval('document.getElementById("details").hidden ? "" : '
                                     'document.getElementById("details").innerText')
                    expect(text('Dialog Message', 'HEADING') in details and text('Dialog Message', 'FOV') in details,
                           'ashfall: a click shows the item attributes as the dialog names them')
                    b.mouse('mouseMoved', 5, 5)

                    # the Show toggles hide what the editor's Show box hides
                    shown = shown_items(dump)
                    for bit, key, test in ((SHOW_PEOPLE, 'PEOPLE', lambda i: i['class'] == 3),
                                           (SHOW_TEAM_BLUE, 'TEAM_BLUE', lambda i: i['team'] == 1)):
                        click_element(b, '#show input[data-bit="%d"]' % bit)
                        want = sorted(i['index'] for i in shown if not test(i))
                        expect(sorted(visible_items(b)) == want, 'ashfall: %s unticked hides exactly its items' % key)
                        if key == 'TEAM_BLUE':
                            hidden_paths = b.eval('Array.from(document.querySelectorAll(".path")).filter(p => '
                                                  'getComputedStyle(p).display === "none").map(p => +p.dataset.path)')
                            want_paths = [wp['number'] for wp in dump['waypoint']
                                          if len(path_members(dump, wp['number'])) >= 2
                                          and path_members(dump, wp['number'])[0]['team'] == 1]
                            expect(sorted(hidden_paths) == sorted(want_paths),
                                   'ashfall: the paths of hidden markers are hidden (%s)' % want_paths)
                        b.screenshot(os.path.join(OUT, 'report_ashfall_without_%s.png' % key.lower()))
                        click_element(b, '#show input[data-bit="%d"]' % bit)
                        expect(len(visible_items(b)) == len(shown), 'ashfall: %s ticked again shows them' % key)

                if name == 'planted':
                    problems = json.loads(run('mission', 'lint', path, '--data', game, '--json'))['problems']
                    rows = b.eval('Array.from(document.querySelectorAll("[data-problem-code]")).map(r => '
                                  '[r.dataset.problemCode, r.textContent])')
                    lines = [line.split(': ', 1)[1] for line in
                             run('mission', 'lint', path, '--data', game).splitlines()]
                    expect([r[0] for r in rows] == [p['code'] for p in problems] and
                           [r[1] for r in rows] == lines, 'planted: the problems of mission lint, in its order')
                    item = next(p['item']['index'] for p in problems if p['code'] == 'outside-map')
                    click_element(b, '[data-problem-code="outside-map"]')
                    state = b.eval('(() => { const g = document.querySelector(\'[data-item-index="%d"]\');'
                                   ' const c = g.getScreenCTM(), e = document.getElementById("map"), m = e.getBoundingClientRect();'
                                   ' return [g.classList.contains("hl"), c.e - (m.x + e.clientLeft + '
                                   'e.clientWidth / 2), c.f - (m.y + e.clientTop + e.clientHeight / 2)]; })()'
                                   % item)
                    expect(state[0] and abs(state[1]) < 1 and abs(state[2]) < 1,
                           'planted: clicking outside-map highlights and centres item %d (%s)' % (item, state))

                if name == 'hostile':
                    expect(b.eval('typeof window.__kvPwned') == 'undefined', 'hostile: no script of the mission ran')
                    expect(b.eval('document.querySelector("h1").textContent') == HOSTILE_NAME,
                           'hostile: the name shows as text')
                    expect(b.eval('document.title').endswith(HOSTILE_NAME), 'hostile: the title shows the name')
                    expect(b.eval('document.scripts.length') == 3, 'hostile: the page keeps its three scripts')
                    expect(b.eval('document.querySelectorAll("img").length') == 1, 'hostile: no element made')
                    expect(HOSTILE_GROUP in b.eval('document.getElementById("groups").textContent'),
                           'hostile: the group name shows as text')
                    expect(b.eval('document.querySelector("#event-0 h3").textContent').endswith(HOSTILE_EVENT),
                           'hostile: the event name shows as text')
                check_network(b, name)
                expect(not b.console, '%s: no script error (%s)' % (name, b.console[:2]))
                b.eval('window.scrollTo(0, 0)')
                b.screenshot(os.path.join(OUT, 'report_%s.png' % name))
        finally:
            b.close()
    if failures:
        sys.exit('%d checks failed' % len(failures))


if __name__ == '__main__':
    main()
