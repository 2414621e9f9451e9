#!/usr/bin/env python3
"""kvtool in pipelines and batches, end to end on a demo game folder: the
command line (help, --opt=value, --, errors), standard streams, the exit code
of every command, where the game data is found, batches against one-file
calls, the lines of findings and the write targets.

    pipelines.py KVTOOL
"""
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

KVTOOL = os.path.abspath(sys.argv[1])
failures = []
WORK = tempfile.mkdtemp()  # the commands run here unless told otherwise


def run(*args, stdin=None, env=None, cwd=None):
    e = dict(os.environ)
    e.pop('KVTOOL_DATA', None)
    e.update(env or {})
    p = subprocess.run([KVTOOL] + list(args), input=stdin, capture_output=True, env=e, cwd=cwd or WORK)
    return p.returncode, p.stdout, p.stderr.decode('latin-1')


def expect(cond, what):
    if not cond:
        failures.append(what)
        print('FAILED: ' + what)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb' if isinstance(data, bytes) else 'w') as f:
        f.write(data)


def commands():
    rc, out, _ = run('--help')
    return [tuple(m.split()) for m in re.findall(r'^  ([a-z-]+(?: [a-z]+)?)  ', out.decode(), re.M)]


def check_command_line(work, game):
    # every command's help: synopsis, options each with a sentence, examples; no long lines
    rc, out, _ = run('--help')
    expect(rc == 0 and max(len(l) for l in out.decode().splitlines()) <= 100, 'kvtool --help: short lines')
    listed = commands()
    expect(len(listed) >= 20, 'kvtool --help lists the commands: %s' % listed)
    for c in listed:
        rc, out, _ = run(*c, '--help')
        text = out.decode()
        expect(rc == 0 and text.startswith('usage: kvtool %s' % ' '.join(c)) and '\noptions:\n' in text and
               '\nexamples:\n  kvtool %s' % ' '.join(c) in text, '%s --help: %s' % (' '.join(c), text[:200]))
        # "help" as a later word is an argument, never the help
        rc, out, err = run(*c, 'help')
        expect(not out.startswith(b'usage:'), '%s help is no help request' % ' '.join(c))
    rc, out, _ = run('help', 'mission', 'lint')
    expect(rc == 0 and out.startswith(b'usage: kvtool mission lint'), 'kvtool help mission lint')
    rc, out, _ = run('--version')
    expect(rc == 0 and out.startswith(b'kvtool '), '--version')
    # an unknown option or a missing value names itself and the command's help
    for args, word in [(('mission', 'lint', 'x.mis', '--bogus'), '--bogus'),
                       (('mission', 'lint', 'x.mis', '--data'), '--data'),
                       (('mission', 'save', 'x.mis'), 'missing'),
                       (('text', 'get', 'a', 'b', 'c', 'd'), "'d'")]:
        rc, _, err = run(*args)
        expect(rc == 64 and word in err and "kvtool %s %s --help" % args[:2] in err,
               '%s: exit %d, %s' % (' '.join(args), rc, err))
    # --opt=value and --
    mis = os.path.join(game, 'ashfall.mis')
    a = run('mission', 'lint', mis, '--data=' + game, '--json')
    b = run('mission', 'lint', mis, '--data', game, '--json')
    expect(a == b and a[0] in (0, 1), '--data=DIR is --data DIR')
    odd = os.path.join(work, '--odd.mis')
    shutil.copy(mis, odd)
    rc, _, err = run('mission', 'check', '--data', game, '--', odd)
    expect(rc == 0, 'after -- a name that looks like an option is a file: ' + err)
    # a text key named help
    src = os.path.join(work, 'help.txt')
    write(src, '[S]\nhelp = the help key\n')
    table = os.path.join(work, 'help.bin')
    expect(run('text', 'build', src, table)[0] == 0, 'text build help.txt')
    rc, out, _ = run('text', 'get', table, 'S', 'help')
    expect(rc == 0 and out == b'the help key\n', 'text get TABLE S help looks the key up: %r' % out)


def check_streams(work, game):
    mis = os.path.join(game, 'ashfall.mis')
    # standard input and output give the bytes of files
    rc, out, _ = run('mission', 'dump', '-', '--data', game, stdin=read(mis))
    rc2, out2, _ = run('mission', 'dump', mis, '--data', game)
    expect(rc == 0 and out == out2, 'mission dump - reads standard input')
    rc, out, err = run('mission', 'export', mis, '-', '--data', game)
    expect(rc == 0 and out == read(os.path.join(game, 'ashfall.bms')), 'export to - writes the bytes: ' + err)
    rc, out, err = run('mission', 'export', '-', '-', '--data', game, stdin=read(mis))
    expect(rc == 0 and out == read(os.path.join(game, 'ashfall.bms')), 'export - - ' + err)
    rc, out, err = run('text', 'build', '-', '-', stdin=b'[S]\nK = v\n')
    table = os.path.join(work, 't.bin')
    run('text', 'build', '-', table, stdin=b'[S]\nK = v\n')
    expect(rc == 0 and out == read(table), 'text build - -')
    tga = os.path.join(work, 'coast.tga')
    run('pff', 'extract', os.path.join(game, 'terrains.pff'), 'coast.tga', tga)
    rc, out, err = run('image', 'decode', '-', '-', '--as', 'tga', stdin=read(tga))
    ppm = os.path.join(work, 'coast.ppm')
    run('image', 'decode', tga, ppm)
    expect(rc == 0 and out == read(ppm) and out.startswith(b'P6'), 'image decode - - ' + err)
    rc, out, err = run('mission', 'render', mis, '-', '--size', '64x64', '--data', game)
    png = os.path.join(work, 'r.png')
    run('mission', 'render', mis, png, '--size', '64x64', '--data', game)
    expect(rc == 0 and out == read(png) and out.startswith(b'\x89PNG'), 'render to - ' + err)
    # a failed write of standard output is exit 2 for every command that prints
    with open('/dev/full', 'wb') as full:
        for args in [('mission', 'dump', mis), ('mission', 'lint', mis, '--json', '--data', game),
                     ('pff', 'list', os.path.join(game, 'da2.pff')), ('mission', 'export', mis, '-', '--data', game),
                     ('--help',)]:
            p = subprocess.run([KVTOOL] + list(args), stdout=full, stderr=subprocess.PIPE)
            expect(p.returncode == 2, '%s > /dev/full: exit %d' % (' '.join(args), p.returncode))


def check_write_targets(work, game):
    mis = os.path.join(game, 'ashfall.mis')
    bms = read(os.path.join(game, 'ashfall.bms'))
    # through a link: the target replaced, the link kept
    target = os.path.join(work, 'target.bms')
    link = os.path.join(work, 'link.bms')
    write(target, b'old')
    os.symlink(target, link)
    rc, _, err = run('mission', 'export', mis, link, '--data', game)
    expect(rc == 0 and os.path.islink(link) and read(target) == bms, 'export through a link: ' + err)
    # a mode-600 file keeps its mode
    private = os.path.join(work, 'private.bms')
    write(private, b'old')
    os.chmod(private, 0o600)
    rc, _, err = run('mission', 'export', mis, private, '--data', game)
    expect(rc == 0 and stat.S_IMODE(os.stat(private).st_mode) == 0o600 and read(private) == bms,
           'export into a mode-600 file: ' + err)
    # a pipe is written directly
    fifo = os.path.join(work, 'fifo')
    os.mkfifo(fifo)
    reader = subprocess.Popen(['timeout', '20', 'cat', fifo], stdout=subprocess.PIPE)
    rc, _, err = run('mission', 'export', mis, fifo, '--data', game)
    got = reader.communicate()[0]
    expect(rc == 0 and got == bms and stat.S_ISFIFO(os.stat(fifo).st_mode), 'export into a pipe: ' + err)
    # a full device (through a link of our own, so that a writer that renamed
    # over its target could never replace the device itself): exit 2 with the reason
    full = os.path.join(work, 'full')
    os.symlink('/dev/full', full)
    rc, _, err = run('mission', 'export', mis, full, '--data', game)
    expect(rc == 2 and 'cannot write' in err, 'export into /dev/full: exit %d' % rc)


def check_exit_codes(work, game):
    mis = os.path.join(game, 'ashfall.mis')
    bad = os.path.join(work, 'bad.mis')
    write(bad, b'begin general_information\n  name "x"\n  \x01bad\xff\nend\n')
    missing = os.path.join(work, 'none.mis')
    src = os.path.join(work, 'src.txt')
    write(src, '[S]\nK = v\n')
    table = os.path.join(work, 'k.bin')
    run('text', 'build', src, table)
    out = os.path.join(work, 'o')
    cases = [
        (0, ('mission', 'check', mis)), (1, ('mission', 'check', bad)), (2, ('mission', 'check', missing)),
        (64, ('mission', 'check')),
        (0, ('mission', 'lint', mis)), (1, ('mission', 'lint', bad)), (2, ('mission', 'lint', missing)),
        (64, ('mission', 'lint', mis, '--jobs', '0')),
        (0, ('mission', 'diff', mis, mis)), (1, ('mission', 'diff', mis, os.path.join(game, 'coastal.mis'))),
        (2, ('mission', 'diff', mis, bad)), (2, ('mission', 'diff', missing, mis)), (64, ('mission', 'diff', mis)),
        (0, ('mission', 'dump', mis)), (2, ('mission', 'dump', bad)), (2, ('mission', 'dump', missing)),
        (0, ('mission', 'save', mis, out + '.mis')), (2, ('mission', 'save', bad, out + '.mis')),
        (64, ('mission', 'save', mis, mis)),
        (0, ('mission', 'export', mis, out + '.bms')), (2, ('mission', 'export', bad, out + '.bms')),
        (0, ('mission', 'render', mis, out + '.png', '--size', '32x32')),
        (64, ('mission', 'render', mis, out + '.jpg')), (2, ('mission', 'render', missing, out + '.png')),
        (0, ('mission', 'lists', mis, '--groups', out + '.txt')), (2, ('mission', 'lists', bad, '--groups', out + '.txt')),
        (0, ('text', 'get', table, 'S', 'K')), (1, ('text', 'get', table, 'S', 'nokey')),
        (2, ('text', 'get', missing, 'S', 'K')), (2, ('text', 'dump', mis)),
        (0, ('bms', 'show', os.path.join(game, 'ashfall.bms'))), (2, ('bms', 'show', mis)),
        (2, ('pff', 'list', missing)), (64, ('pff', 'build', out + '.pff')),
        (64, ('image', 'decode', os.path.join(work, 'coast.tga'), out + '.jpg')),
        (64, ('mission', 'frobnicate')),
    ]
    for want, args in cases:
        rc, _, err = run(*args, cwd=game)
        expect(rc == want, '%s: exit %d, wanted %d (%s)' % (' '.join(args), rc, want, err.strip()[:200]))
    # a malformed text source writes nothing
    write(src, '[S]\nK = v\nnot a key\n')
    rc, _, err = run('text', 'build', src, out + '.bin')
    expect(rc == 2 and ':3:' in err and not os.path.exists(out + '.bin'), 'text build of a bad source: ' + err)
    # unprintable bytes are shown escaped
    rc, _, err = run('mission', 'check', bad)
    expect('\\x01bad\\xff' in err and '\x01' not in err, 'parse errors show bytes escaped: %r' % err)
    # the lists name the mission
    run('mission', 'lists', mis, '--events', out + '.txt', cwd=game)
    expect(b'ashfall.mis' in read(out + '.txt').split(b'\n')[0], 'mission lists names the mission')
    # one name limit: 31 characters kept, in lint as in the export
    text = read(mis).decode('latin-1')
    long_name = re.sub(r'name "[^"]*"', 'name "%s"' % ('n' * 32), text, count=1)
    write(os.path.join(game, 'long.mis'), long_name)
    rc, lint_out, _ = run('mission', 'lint', os.path.join(game, 'long.mis'))
    rc, _, err = run('mission', 'export', os.path.join(game, 'long.mis'), out + '.bms')
    expect(b'text-cut: name: 32 characters, the binary mission keeps 31' in lint_out and 'cut to 31' in err,
           'one name limit: %r %r' % (lint_out, err))
    os.remove(os.path.join(game, 'long.mis'))


def check_game_data(work, game):
    mis = os.path.join(game, 'ashfall.mis')
    bms = read(os.path.join(game, 'ashfall.bms'))
    sub = os.path.join(game, 'missions', 'deep')
    os.makedirs(sub)
    shutil.copy(mis, sub)
    outside = os.path.join(work, 'outside')
    os.makedirs(outside)
    shutil.copy(mis, outside)
    for where, env in [(mis, None), (os.path.join(sub, 'ashfall.mis'), None),
                       (os.path.join(outside, 'ashfall.mis'), {'KVTOOL_DATA': game})]:
        rc, out, err = run('mission', 'export', where, '-', env=env, cwd=work)
        expect(rc == 0 and out == bms, 'game data found for %s: %s' % (where, err))
    rc, out, err = run('mission', 'export', os.path.join(outside, 'ashfall.mis'), '-', cwd=work)
    expect(rc == 2 and out == b'' and 'da2.pff' in err and outside in err, 'no game data: exit 2 naming the places: ' + err)
    rc, out, err = run('mission', 'render', os.path.join(outside, 'ashfall.mis'), os.path.join(work, 'x.png'))
    expect(rc == 2, 'render without game data')
    rc, out, err = run('mission', 'lists', os.path.join(outside, 'ashfall.mis'), '--groups', os.path.join(work, 'g.txt'))
    expect(rc == 2, 'lists without game data')
    shutil.rmtree(os.path.join(game, 'missions'))


def check_batches(work, game):
    # a folder of missions: the two demo ones and variants with planted problems and a parse error
    folder = os.path.join(work, 'batch')
    os.makedirs(os.path.join(folder, 'sub'))
    text = read(os.path.join(game, 'coastal.mis')).decode('latin-1')
    for k in range(6):
        t = re.sub(r'name "[^"]*"', 'name "Variant %d%s"' % (k, 'x' * (k * 8)), text, count=1)
        if k % 2:
            t = t.replace('begin item 1\n', 'begin item 1\n  type_id 99999\n', 1)
        write(os.path.join(folder, 'v%d.mis' % k), t)
    shutil.copy(os.path.join(game, 'ashfall.mis'), os.path.join(folder, 'sub'))
    write(os.path.join(folder, 'zbad.mis'), 'begin general_information\nwhat\nend\n')
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith('.mis'))
    recursive = sorted(files + [os.path.join(folder, 'sub', 'ashfall.mis')])
    for jobs in ('1', '2'):
        for extra in ([], ['--json'], ['--strict']):
            singles = [run('mission', 'lint', f, '--data', game, *extra) for f in files]
            rc, out, err = run('mission', 'lint', folder, '--data', game, '--jobs', jobs, *extra)
            if extra == ['--json']:
                doc = json.loads(out)
                expect(list(doc)[:2] == ['schema_version', 'files'] and doc['schema_version'] == 1,
                       'batch JSON document: %s' % list(doc))
                want = [{'file': f, 'problems': json.loads(s[1])['problems']} for f, s in zip(files, singles)]
                expect(doc['files'] == want, 'lint --json batch equals the one-file calls (jobs %s)' % jobs)
            else:
                expect(out == b''.join(s[1] for s in singles), 'lint batch text equals one-file calls (jobs %s)' % jobs)
            expect(rc == max(s[0] for s in singles), 'lint batch exit code')
        singles = [run('mission', 'check', f, '--data', game) for f in recursive]
        rc, out, err = run('mission', 'check', '-r', folder, '--data', game, '--jobs', jobs)
        expect(out == b''.join(s[1] for s in singles) and err == ''.join(s[2] for s in singles) and
               rc == max(s[0] for s in singles), 'check -r batch equals one-file calls (jobs %s)' % jobs)
    os.remove(os.path.join(folder, 'zbad.mis'))
    files.remove(os.path.join(folder, 'zbad.mis'))
    for jobs in ('1', '2'):
        for cmd, ext in (('export', 'bms'), ('save', 'mis'), ('dump', 'json')):
            outdir = os.path.join(work, '%s%s' % (cmd, jobs))
            os.makedirs(outdir)
            data = [] if cmd == 'save' else ['--data', game]
            rc, _, err = run('mission', cmd, folder, '-o', outdir, *data, '--jobs', jobs)
            expect(rc == 0, 'mission %s -o: %s' % (cmd, err))
            for f in files:
                name = os.path.splitext(os.path.basename(f))[0] + '.' + ext
                single = os.path.join(work, 'single.' + ext)
                if cmd == 'dump':
                    write(single, run('mission', 'dump', f, '--data', game)[1])
                else:
                    run('mission', cmd, f, single, *data)
                a, b = read(os.path.join(outdir, name)), read(single)
                if cmd == 'save':  # the header line carries the time
                    a, b = a.split(b'\n', 1)[1], b.split(b'\n', 1)[1]
                expect(a == b, 'mission %s batch output %s equals the one-file call (jobs %s)' % (cmd, name, jobs))
    # every input is read before anything is written
    write(os.path.join(folder, 'zbad.mis'), 'begin general_information\nwhat\nend\n')
    outdir = os.path.join(work, 'none')
    os.makedirs(outdir)
    rc, _, err = run('mission', 'export', folder, '-o', outdir, '--data', game)
    expect(rc == 2 and os.listdir(outdir) == [], 'a batch with a bad input writes nothing: ' + err)
    # bms fix: all files checked before any is patched
    fixdir = os.path.join(work, 'fix')
    os.makedirs(fixdir)
    shutil.copy(os.path.join(game, 'ashfall.bms'), fixdir)
    write(os.path.join(fixdir, 'short.bms'), b'\0' * 100)
    rc, _, err = run('bms', 'fix', fixdir, '--map', 'Fixed')
    expect(rc == 2 and read(os.path.join(fixdir, 'ashfall.bms')) == read(os.path.join(game, 'ashfall.bms')),
           'bms fix patches nothing when one file fails: ' + err)
    os.remove(os.path.join(fixdir, 'short.bms'))
    rc, _, err = run('bms', 'fix', fixdir, '--map', 'Fixed')
    expect(rc == 0 and b'Fixed' in read(os.path.join(fixdir, 'ashfall.bms')), 'bms fix of a folder: ' + err)


def check_lines(work, game):
    text = ('begin general_information\n  name "Lines"\n  terrain nosuchland\n  num_items 2\nend\n\n'
            'begin item 0\n  id 5\n  type_id 1001\n  position 0 0 0\nend\n\n'
            'begin item 1\n  id 5\n  type_id 99999\n  position 0 0 0\nend\n')
    path = os.path.join(work, 'lines.mis')
    write(path, text)
    rc, out, _ = run('mission', 'lint', path, '--data', game)
    lines = out.decode().splitlines()
    expect('%s:13: error: duplicate-id: item 1 (id 5): ' % path in out.decode(), 'item finding at its begin: %s' % lines)
    expect(any(l.startswith('%s:1: error: missing-terrain: terrain: ' % path) for l in lines),
           'field finding at the general block: %s' % lines)
    doc = json.loads(run('mission', 'lint', path, '--data', game, '--json')[1])
    dup = [p for p in doc['problems'] if p['code'] == 'duplicate-id']
    expect(dup and dup[0]['line'] == 13 and dup[0]['file'] == path, 'JSON line and file: %s' % dup)
    rc, out, _ = run('mission', 'check', path, '--data', game)
    expect(rc == 0 and out.decode().startswith('%s:13: warning: unknown-type: item 1 (id 5)' % path),
           'check names the item line: %r' % out)


def check_git_driver(work, game):
    # the git diff driver lines of the reference: differences shown, an unparsable file a failure
    if not shutil.which('git'):
        return
    doc = read(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'docs', 'kvtool.md')).decode()
    lines = [l.strip() for l in doc.splitlines() if l.startswith('    echo ') or l.startswith('    git config diff')]
    expect(len(lines) == 2, 'the reference shows the two driver lines')
    repo = os.path.join(work, 'repo')
    os.makedirs(repo)
    env = dict(os.environ, PATH=os.path.dirname(KVTOOL) + os.pathsep + os.environ['PATH'],
               GIT_CONFIG_NOSYSTEM='1', HOME=work)
    env.pop('KVTOOL_DATA', None)
    sh = lambda cmd: subprocess.run(cmd, shell=True, cwd=repo, env=env, capture_output=True)
    sh('git init -q . && git config user.email t@t && git config user.name t')
    for l in lines:
        sh(l)
    shutil.copy(os.path.join(game, 'ashfall.mis'), os.path.join(repo, 'm.mis'))
    sh('git add -A && git commit -qm one')
    text = read(os.path.join(repo, 'm.mis')).replace(b'Operation Ashfall', b'Operation Ember')
    write(os.path.join(repo, 'm.mis'), text)
    p = sh('git diff')
    expect(p.returncode == 0 and b'general: name: "Operation Ashfall" -> "Operation Ember"' in p.stdout,
           'git diff through the driver: %r %r' % (p.stdout[:200], p.stderr[:200]))
    write(os.path.join(repo, 'm.mis'), b'begin general_information\nwhat\nend\n')
    p = sh('git diff')
    expect(p.returncode != 0, 'git diff of an unparsable mission fails')


def main():
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, 'game')
        rc, _, err = run('demo-data', game)
        if rc:
            sys.exit('demo-data: ' + err)
        for check in (check_command_line, check_streams, check_write_targets, check_exit_codes, check_game_data,
                      check_batches, check_lines, check_git_driver):
            check(work, game)
    shutil.rmtree(WORK, ignore_errors=True)
    if failures:
        sys.exit('%d failed' % len(failures))
    print('ok')


if __name__ == '__main__':
    main()
