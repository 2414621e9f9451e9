#!/usr/bin/python3
"""The mission report's size and speed on a mission of 2000 items over the
demo game's terrain: the page's bytes, kvtool mission report beside mission
render of the same mission (processor time, median of alternating runs), and
the time headless Chromium takes from navigation to the drawn map (the page's
"report-drawn" mark) and to its load event. Figures, not a test.

    /usr/bin/python3 tests/bench/bench_report.py build/rel/tools/kvtool/kvtool [RUNS] [ITEMS]
"""
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'browser'))
import cdp  # noqa: E402


def cpu_seconds(argv):
    """Processor time (user and system) of one run of argv, which must succeed."""
    null = os.open(os.devnull, os.O_WRONLY)
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    os.close(null)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit('failed: ' + ' '.join(argv))
    return usage.ru_utime + usage.ru_stime


def tree_cpu_seconds(root):
    """Processor time so far of a process and all of its descendants (Linux /proc)."""
    parents, times = {}, {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        times[int(entry)] = int(fields[11]) + int(fields[12])
    total = 0
    for pid, ticks in times.items():
        p = pid
        while p and p != root:
            p = parents.get(p, 0)
        if p == root:
            total += ticks
    return total / os.sysconf('SC_CLK_TCK')


def main():
    kvtool = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    with tempfile.TemporaryDirectory() as work:
        game = os.path.join(work, 'game')
        subprocess.run([kvtool, 'demo-data', game], check=True, capture_output=True)
        mission = os.path.join(work, 'big.mis')
        subprocess.run([sys.executable, os.path.join(HERE, 'big_mission.py'), os.path.join(game, 'ashfall.mis'),
                        mission, str(count)], check=True)
        html, png = os.path.join(work, 'big.html'), os.path.join(work, 'big.png')
        report = [kvtool, 'mission', 'report', mission, '--data', game, '-o', html]
        render = [kvtool, 'mission', 'render', mission, png, '--data', game]
        times = {'report': [], 'render': []}
        for _ in range(runs):
            times['report'].append(cpu_seconds(report))
            times['render'].append(cpu_seconds(render))
        rep, ren = statistics.median(times['report']), statistics.median(times['render'])
        size = os.path.getsize(html)
        print('mission of %d items' % count)
        print('report size: %d bytes (%.2f MB; limit 3 MB)' % (size, size / 1e6))
        print('mission report: %.3f s, mission render: %.3f s, ratio %.2f (limit 3)' % (rep, ren, rep / ren))
        drawn, loaded, cpu = [], [], []
        for _ in range(3):
            b = cdp.Browser()
            try:
                before = tree_cpu_seconds(b.proc.pid)
                b.open(html)
                cpu.append(tree_cpu_seconds(b.proc.pid) - before)
                drawn.append(b.eval('performance.getEntriesByName("report-drawn")[0].startTime'))
                loaded.append(b.eval('performance.getEntriesByType("navigation")[0].loadEventEnd'))
                items = b.eval('document.querySelectorAll("[data-item-index]").length')
            finally:
                b.close()
        print('headless Chromium: %d items drawn %.0f ms after navigation (load event at %.0f ms; limit 1000 ms); '
              'the browser\'s processor time to there %.2f s; load average %.1f'
              % (items, statistics.median(drawn), statistics.median(loaded), statistics.median(cpu),
                 os.getloadavg()[0]))


if __name__ == '__main__':
    main()
