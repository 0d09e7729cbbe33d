"""``python -m q6`` in a subprocess, as support staff would run it."""
from __future__ import annotations

import json
import subprocess
import sys
from pathlib import Path
from typing import Any

import pytest

from conftest import FUTURES, STOCK, WAIT


def q6cli(env: dict[str, str], cwd: Path, *args: str) -> subprocess.CompletedProcess[str]:
    return subprocess.run([sys.executable, "-m", "q6", *args], env=env, cwd=cwd, capture_output=True,
                          text=True, encoding="utf-8", timeout=4 * WAIT)


def test_order_json_shows_acknowledgement_and_fill(cli_env: dict[str, str], tmp_path: Path) -> None:
    done = q6cli(cli_env, tmp_path, "--json", "order", "stock", STOCK, "B", "2330", "1", "600", "--wait", str(WAIT))
    assert done.returncode == 0, done.stderr
    result = json.loads(done.stdout)
    assert result["acknowledgement"]["reply_code"] == "01"
    assert result["order"]["number"] == result["acknowledgement"]["number"]
    assert (result["order"]["state"], result["order"]["average_price"]) == ("filled", "600.0000")


@pytest.mark.parametrize("json_output", [False, True])
def test_failure_exits_non_zero_with_the_text_and_its_meaning(cli_env: dict[str, str], tmp_path: Path,
                                                             json_output: bool) -> None:
    args = ["order", "future", FUTURES, "B", "TXFA7", "0", "17500"]
    done = q6cli(cli_env, tmp_path, *(["--json"] if json_output else []), *args)
    assert done.returncode == 3  # refused by the component
    if json_output:
        error: dict[str, Any] = json.loads(done.stdout)["error"]
        assert (error["call"], error["kind"], error["text"]) == ("future_order", "refused", "張數需大於 0")
        assert error["english"]
    else:
        assert "張數需大於 0" in done.stderr and "meaning:" in done.stderr and "refused" in done.stderr


def test_watch_prints_reports_as_they_arrive(cli_env: dict[str, str], tmp_path: Path) -> None:
    watch = subprocess.Popen([sys.executable, "-m", "q6", "--json", "watch", "--count", "1",
                              "--seconds", str(4 * WAIT)],
                             env=cli_env, cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, encoding="utf-8")
    try:
        assert watch.stderr is not None
        assert "watching" in watch.stderr.readline()  # registered for reports
        placed = q6cli(cli_env, tmp_path, "--json", "order", "future", FUTURES, "B", "TXFA7", "1", "17500")
        assert placed.returncode == 0, placed.stderr
        number = json.loads(placed.stdout)["order"]["number"]
        out, _ = watch.communicate(timeout=4 * WAIT)
    finally:
        watch.kill()
    assert watch.returncode == 0
    report = json.loads(out.splitlines()[0])
    assert (report["number"], report["record_type"], report["code"], report["price"]) == (
        number, "02", "TXFA7", "17500.000")
