"""Fixtures: the sandbox server on free loopback ports, a customer's folder
(the component, its signing library, q6.ini, err_code.txt) and a certified
session. The component and the sandbox come from the build folder in
Q6_BUILD (default: build/release of this tree)."""
from __future__ import annotations

import os
import re
import shutil
import socket
import subprocess
import threading
from dataclasses import dataclass
from pathlib import Path
from typing import Iterator

import pytest

import q6

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("Q6_BUILD", REPO / "build" / "release"))
USER, PASSWORD, CERT_PASSWORD = "DEMO000001", "demo1234", "q6demo"
STOCK, FUTURES = "1234567", "7654321"
# Generous: the machine may be busy.
WAIT = 30.0


@dataclass
class Sim:
    order_port: int
    test_port: int
    control_port: int
    data: Path

    def control(self, command: str) -> str:
        """One control command; its answer line."""
        with socket.create_connection(("127.0.0.1", self.control_port), timeout=WAIT) as s:
            s.sendall(command.encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
        return answer.decode().strip()


@pytest.fixture(scope="session")
def sim(tmp_path_factory: pytest.TempPathFactory) -> Iterator[Sim]:
    data = tmp_path_factory.mktemp("sim")
    subprocess.run(["bash", str(REPO / "signer" / "make_certs.sh"), str(data)], check=True,
                   stdout=subprocess.DEVNULL)
    # The demo settings with pages of two orders, so that a few orders page.
    settings = (REPO / "sim" / "demo" / "q6sim.ini").read_text(encoding="utf-8")
    assert "page_size = 10" in settings
    config = data / "q6sim.ini"
    config.write_text(settings.replace("page_size = 10", "page_size = 2"), encoding="utf-8")
    proc = subprocess.Popen([str(BUILD / "bin" / "q6sim"), "--config", str(config), "--data", str(data),
                             "--order-port", "0", "--test-port", "0", "--control-port", "0", "--quiet"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert proc.stdout is not None
    first = proc.stdout.readline()
    m = re.search(r"q6sim ports: order (\d+) test (\d+) control (\d+)", first)
    if not m:
        proc.kill()
        pytest.fail(f"q6sim did not start: {first}{proc.stdout.read()}")
    threading.Thread(target=proc.stdout.read, daemon=True).start()  # keep its pipe drained
    server = Sim(int(m.group(1)), int(m.group(2)), int(m.group(3)), data)
    yield server
    try:
        server.control("quit")
        proc.wait(timeout=WAIT)
    except (OSError, subprocess.TimeoutExpired):
        proc.kill()
        proc.wait()


@pytest.fixture(scope="session")
def folder(sim: Sim, tmp_path_factory: pytest.TempPathFactory) -> Path:
    """The customer's folder: the component beside its settings."""
    f = tmp_path_factory.mktemp("customer")
    for name in ("libq6x64.so", "libVODoriredevoVAZ_e64.so"):
        shutil.copy(BUILD / "bin" / name, f / name)
    (f / "q6.ini").write_text(
        "[Server]\nAddress=127.0.0.1\nPort=%d\nno_msgbox=1\nPRE_CA=10\nno_unsolicited=1\nlog_file=2048\n"
        "test_Address=127.0.0.1\ntest_Port=%d\n" % (sim.order_port, sim.test_port), encoding="ascii")
    texts = (REPO / "examples" / "demo" / "err_code.utf8.txt").read_text(encoding="utf-8")
    (f / "err_code.txt").write_bytes(texts.encode("cp950"))
    return f


@pytest.fixture
def session(folder: Path, sim: Sim) -> Iterator[q6.Session]:
    with q6.Session(USER, PASSWORD, folder=folder) as s:
        s.register_certificate(str(sim.data / USER), CERT_PASSWORD)
        yield s


@pytest.fixture
def cli_env(folder: Path, sim: Sim) -> dict[str, str]:
    env = dict(os.environ)
    env.update(Q6_LIBRARY=str(folder), Q6_USER=USER, Q6_PASSWORD=PASSWORD, Q6_CERT=str(sim.data / USER),
               Q6_CERT_PASSWORD=CERT_PASSWORD)
    return env
