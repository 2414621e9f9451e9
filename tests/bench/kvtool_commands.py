#!/usr/bin/env python3
"""kvtool's commands beside `cat` of the same file, in processor time (user and
system) of the whole process: the median of many alternating runs, and the
ratio of the medians. The 5000-item mission is the one kv_bench_mission
generates; the pictures are drawn from the demo game folder.

    python3 tests/bench/kvtool_commands.py build/rel/tools/kvtool/kvtool \\
        build/rel/tests/bench/kv_bench_mission [RUNS]
"""
import os
import statistics
import sys
import tempfile


def cpu_seconds(argv, codes=(0,)):
    """Processor time of one run of argv, its output discarded; it must end
    with one of the exit codes."""
    null = os.open(os.devnull, os.O_WRONLY)
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    os.close(null)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) not in codes:
        sys.exit('failed: ' + ' '.join(argv))
    return usage.ru_utime + usage.ru_stime


def compare(name, argv, file, runs, codes=(0,)):
    command, cat = [], []
    for _ in range(runs):
        command.append(cpu_seconds(argv, codes))
        cat.append(cpu_seconds(['cat', file]))
    c, f = statistics.median(command), statistics.median(cat)
    print('%-34s %8.1f ms   cat %6.1f ms   %5.2f x cat' % (name, c * 1e3, f * 1e3, c / f))


def compare_many(name, argv, files, runs):
    command, cat = [], []
    for _ in range(runs):
        command.append(cpu_seconds(argv))
        cat.append(cpu_seconds(['cat'] + files))
    c, f = statistics.median(command), statistics.median(cat)
    print('%-34s %8.1f ms   cat %6.1f ms   %5.2f x cat' % (name, c * 1e3, f * 1e3, c / f))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kvtool, bench = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    with tempfile.TemporaryDirectory() as work:
        if cpu_seconds([bench, '--write-missions', work]) < 0:
            return
        game = os.path.join(work, 'game')
        cpu_seconds([kvtool, 'demo-data', game])
        m = os.path.join(work, 'm5000.mis')
        compare('mission check, 5000 items', [kvtool, 'mission', 'check', m], m, runs)
        # lint finds problems in the generated mission (exit 1): the same work either way
        compare('mission lint, 5000 items', [kvtool, 'mission', 'lint', m], m, runs, (0, 1))
        compare('mission lint --data, 5000 items', [kvtool, 'mission', 'lint', m, '--data', game], m, runs, (0, 1))
        compare('mission save, 5000 items', [kvtool, 'mission', 'save', m, os.path.join(work, 'out.mis')], m, runs)
        compare('mission export, 5000 items', [kvtool, 'mission', 'export', m, os.path.join(work, 'out.bms'), '--data', game], m, runs)
        compare('mission dump, 5000 items', [kvtool, 'mission', 'dump', m], m, runs)
        # the missions differ (exit 1)
        compare('mission diff, 5000 items, 10 % changed',
                [kvtool, 'mission', 'diff', m, os.path.join(work, 'm5000-changed.mis')], m, runs, (1,))
        # a batch: a thousand missions checked, and saved into a folder that
        # holds them already (each output replaced), beside cat of the files
        batch, saved = os.path.join(work, 'batch'), os.path.join(work, 'saved')
        os.mkdir(batch)
        os.mkdir(saved)
        with open(os.path.join(game, 'coastal.mis'), 'rb') as f:
            text = f.read()
        files = []
        for i in range(1000):
            files.append(os.path.join(batch, 'm%04d.mis' % i))
            with open(files[-1], 'wb') as f:
                f.write(text)
        cpu_seconds([kvtool, 'mission', 'save', batch, '-o', saved])
        compare_many('mission check, 1000 files', [kvtool, 'mission', 'check', batch], files, max(3, runs // 4))
        compare_many('mission save, 1000 files into a full folder', [kvtool, 'mission', 'save', batch, '-o', saved],
                     files, max(3, runs // 4))
        for mission in ('ashfall', 'coastal'):
            src = os.path.join(game, mission + '.mis')
            compare('mission render %s' % mission,
                    [kvtool, 'mission', 'render', src, os.path.join(work, 'out.png'), '--data', game], src, runs)
            # the same picture as a PPM: everything but the PNG's compression
            compare('mission render %s, PPM' % mission,
                    [kvtool, 'mission', 'render', src, os.path.join(work, 'out.ppm'), '--data', game], src, runs)


if __name__ == '__main__':
    main()
