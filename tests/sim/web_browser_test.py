#!/usr/bin/env python3
"""The sandbox's web view in a real browser (headless Chromium over WebDriver).

Starts q6sim with --port 0 --web 0, lays out a component folder and runs the
example program against it (an order placed through the component, filled in
parts as the price walks, the connection dropped and restored), then checks
in the browser that the page shows the order and its fills, presses the
"set price" button and checks that the server took the command. Keeps a
screenshot of the page.

    web_browser_test.py <build dir> <source dir> <certificates dir>

Exits 77 (skipped) only when chromium or chromedriver is not installed.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

BUILD, SOURCE, CERTS = sys.argv[1:4]
ARTEFACTS = os.path.join(BUILD, "tests", "sim", "web_view")
CHROMIUM = shutil.which("chromium")
CHROMEDRIVER = shutil.which("chromedriver")
LIMIT = 120  # seconds for any one condition: generous, for a busy machine
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def wait_for(what, condition, limit=LIMIT):
    deadline = time.monotonic() + limit
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def first_line(path, prefix):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(prefix):
                return line.split()
    return None


def control(port, command):
    with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as s:
        s.sendall((command + "\n").encode())
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = s.recv(4096)
            if not chunk:
                break
            answer += chunk
    return answer.decode("utf-8", "replace").strip()


class WebDriver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        profile = tempfile.mkdtemp(prefix="q6sim-chromium-")
        self.profile = profile
        args = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1400,1600", "--user-data-dir=" + profile]
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": {"binary": CHROMIUM, "args": args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=LIMIT) as response:
            return json.loads(response.read().decode())["value"]

    def on(self, path, body=None, method="POST"):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def find(self, css):
        found = self.on("/element", {"using": "css selector", "value": css})
        assert ELEMENT in found, "no element %s: %s" % (css, found)
        return found[ELEMENT]

    def text(self, css):
        return self.on("/element/%s/text" % self.find(css), method="GET")

    def close(self):
        try:
            self.on("", method="DELETE")
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def lay_out_component(folder, order_port, test_port):
    for name in ("libq6x64.so", "libVODoriredevoVAZ_e64.so"):
        shutil.copy(os.path.join(BUILD, "bin", name), folder)
    lines = []
    with open(os.path.join(SOURCE, "examples", "demo", "q6.ini"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("Port="):
                line = "Port=%d\n" % order_port
            elif line.startswith("test_Port="):
                line = "test_Port=%d\n" % test_port
            lines.append(line)
    ini = "".join(lines)
    with open(os.path.join(folder, "q6.ini"), "w", encoding="utf-8") as f:
        f.write(ini)
    with open(os.path.join(SOURCE, "examples", "demo", "err_code.utf8.txt"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(folder, "err_code.txt"), "wb") as f:
        f.write(text.encode("big5"))


def main():
    if not CHROMIUM or not CHROMEDRIVER:
        print("SKIPPED: chromium and chromium-driver are not installed (./run test installs them; "
              "apt-get install chromium chromium-driver)")
        return 77
    os.makedirs(ARTEFACTS, exist_ok=True)
    work = tempfile.mkdtemp(prefix="q6sim-web-")
    processes = []
    driver = None
    try:
        out = os.path.join(ARTEFACTS, "q6sim.out")
        sim = subprocess.Popen([os.path.join(BUILD, "bin", "q6sim"), "--config",
                                os.path.join(SOURCE, "sim", "demo", "q6sim.ini"), "--data", CERTS, "--port", "0",
                                "--web", "0"], stdout=open(out, "w"), stderr=subprocess.STDOUT)
        processes.append(sim)
        ports = wait_for("the sandbox's ports line", lambda: first_line(out, "q6sim ports:"))
        # q6sim ports: order N test N control N web N
        order_port, test_port, control_port, web_port = (int(ports[i]) for i in (3, 5, 7, 9))

        lay_out_component(work, order_port, test_port)
        demo = subprocess.run([os.path.join(BUILD, "bin", "q6demo"), os.path.join(work, "libq6x64.so"), "DEMO000001",
                               "demo1234", CERTS, str(control_port)], capture_output=True, text=True,
                              timeout=LIMIT * 3, cwd=work)
        print(demo.stdout)
        assert demo.returncode == 0, demo.stderr
        orders = control(control_port, "orders")
        assert "A0001" in orders and "filled, filled 5, working 0" in orders, orders

        log = open(os.path.join(ARTEFACTS, "chromedriver.log"), "w")
        chromedriver = subprocess.Popen([CHROMEDRIVER, "--port=0"], stdout=subprocess.PIPE, stderr=log, text=True)
        processes.append(chromedriver)
        line = ""
        while "started successfully on port" not in line:  # "ChromeDriver was started successfully on port N."
            line = chromedriver.stdout.readline()
            assert line, "chromedriver did not start (see chromedriver.log)"
        driver_port = int(line.strip().rstrip(".").split()[-1])
        driver = WebDriver(driver_port)
        driver.on("/url", {"url": "http://127.0.0.1:%d/" % web_port})
        wait_for("the page to go live", lambda: driver.text("#live") == "live")
        accounts = wait_for("the order and its fills on the page",
                            lambda: (lambda t: t if "A0001" in t and "filled" in t and "F0000003" in t else None)(
                                driver.text("#accounts")))
        assert "590" in accounts, accounts
        assert "DEMO000001" in driver.text("#frames"), "the last frames are shown"

        driver.on("/element/%s/value" % driver.find("form[data-command=price] input[name=code]"), {"text": "2330"})
        driver.on("/element/%s/value" % driver.find("form[data-command=price] input[name=value]"), {"text": "612"})
        driver.on("/element/%s/click" % driver.find("#set-price"), {})
        wait_for("the button's answer", lambda: "OK 2330 at 612.0" in driver.text("#answer"))
        assert "2330 612.0" in control(control_port, "prices"), "the button reached the server"
        wait_for("the new price on the page", lambda: "612.0" in driver.text("#prices"))

        png = base64.b64decode(driver.on("/screenshot", method="GET"))
        shot = os.path.join(ARTEFACTS, "web_view.png")
        with open(shot, "wb") as f:
            f.write(png)
        print("screenshot: " + shot)
        print("1 passed, 0 failed")
        return 0
    finally:
        if driver:
            driver.close()
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
