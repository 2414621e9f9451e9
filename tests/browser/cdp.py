"""A small driver of headless Chromium over the DevTools protocol: one browser
with a fresh profile, one page, its requests, dialogs and console recorded.
Needs Debian's chromium and python3-websocket.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import time

import websocket

CHROMIUM = os.environ.get('KV_CHROMIUM', '/usr/bin/chromium')


class Browser:
    def __init__(self, width=1400, height=1000):
        self.profile = tempfile.mkdtemp(prefix='kv-chromium-')
        flags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                 '--window-size=%d,%d' % (width, height), '--hide-scrollbars', 'about:blank']
        self.proc = subprocess.Popen([CHROMIUM] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        url = None
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.proc.stderr.readline().decode('utf-8', 'replace')
            if not line and self.proc.poll() is not None:
                break
            m = re.search(r'DevTools listening on (ws://\S+)', line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.close()
            raise RuntimeError('chromium did not start')
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        self.session = self.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        self.requests = []
        self.dialogs = []
        self.console = []
        for domain in ('Page', 'Runtime', 'Network'):
            self.send(domain + '.enable')
        self.send('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    def _read(self):
        msg = json.loads(self.ws.recv())
        method = msg.get('method')
        params = msg.get('params', {})
        if method == 'Network.requestWillBeSent':
            self.requests.append(params['request']['url'])
        elif method == 'Page.javascriptDialogOpening':
            self.dialogs.append(params.get('message', ''))
            self.send('Page.handleJavaScriptDialog', accept=False, wait=False)
        elif method == 'Runtime.consoleAPICalled':
            self.console.append(' '.join(str(a.get('value', a.get('description', ''))) for a in params['args']))
        elif method == 'Runtime.exceptionThrown':
            self.console.append('exception: ' + json.dumps(params['exceptionDetails'])[:400])
        if method:
            self.events.append(msg)
        return msg

    def call(self, method, session=None, **params):
        """One command of the browser (session None) or of the page."""
        self.next_id += 1
        mine = self.next_id
        msg = {'id': mine, 'method': method, 'params': params}
        if session:
            msg['sessionId'] = session
        self.ws.send(json.dumps(msg))
        while True:
            reply = self._read()
            if reply.get('id') == mine:
                if 'error' in reply:
                    raise RuntimeError('%s: %s' % (method, reply['error']))
                return reply.get('result', {})

    def send(self, method, wait=True, **params):
        """A command of the page."""
        if not wait:
            self.next_id += 1
            self.ws.send(json.dumps({'id': self.next_id, 'method': method, 'params': params,
                                     'sessionId': self.session}))
            return None
        return self.call(method, session=self.session, **params)

    def open(self, path):
        """Loads a local file and waits until its script says it is ready."""
        self.events = []
        self.send('Page.navigate', url='file://' + os.path.abspath(path))
        self.wait_for('document.readyState === "complete" && document.body && '
                      'document.body.getAttribute("data-ready") === "1"')

    def wait_for(self, expression, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.eval(expression):
                return
            time.sleep(0.05)
        raise RuntimeError('timed out waiting for ' + expression)

    def eval(self, expression):
        r = self.send('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in r:
            raise RuntimeError('script failed: %s' % json.dumps(r['exceptionDetails'])[:400])
        return r['result'].get('value')

    def mouse(self, kind, x, y, button='none', clicks=0, **extra):
        self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button, clickCount=clicks, **extra)

    def click(self, x, y):
        self.mouse('mouseMoved', x, y)
        self.mouse('mousePressed', x, y, 'left', 1)
        self.mouse('mouseReleased', x, y, 'left', 1)

    def screenshot(self, path):
        data = self.send('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            if getattr(self, 'ws', None):
                self.ws.close()
        finally:
            if self.proc.poll() is None:
                self.proc.terminate()
                try:
                    self.proc.wait(10)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
            shutil.rmtree(self.profile, ignore_errors=True)
