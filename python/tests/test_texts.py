"""Result kinds and record parsing, without a server."""
from __future__ import annotations

import ctypes
import re
import subprocess
import sys
from decimal import Decimal

import pytest

import q6
from q6 import errors, records
from conftest import REPO


def test_generated_table_matches_the_component_table() -> None:
    done = subprocess.run([sys.executable, str(REPO / "python" / "tools" / "generate.py"), "--check"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def sample(fmt: str) -> str:
    """A format filled as the component would fill it."""
    return re.sub(r"%[-+ #0-9.]*(?:hh|h|ll|l|z|j|t)?([diuxXscf%])",
                  lambda m: {"s": "某 text", "c": "X", "%": "%"}.get(m.group(1), "-12"), fmt)


def test_every_text_of_the_table_has_its_own_kind() -> None:
    for entry in errors.TEXTS:
        if entry.kind not in {k.value for k in q6.Kind} or entry.match == "suffix":
            continue
        text = sample(entry.text) + ("/path/of/something" if entry.match == "prefix" else "")
        found = errors.find_text(text)
        assert found is not None and found.kind == entry.kind, (entry.name, text, found)


@pytest.mark.parametrize("call, text, kind", [
    ("verify_ca_pass", "", q6.Kind.DONE),
    ("verify_ca_pass", "Error: 此帳戶不在清單中", q6.Kind.REFUSED),
    ("verify_ca_pass", "the signing library's own words", q6.Kind.UNAVAILABLE),
    ("register_products", "", q6.Kind.DONE),
    ("stock_order2", "尚未登入, 請先初始化", q6.Kind.UNAVAILABLE),
    # A connection text with the suffix an order call adds.
    ("future_order", "socket error : 10054 @ future_order, 送單失敗", q6.Kind.IN_DOUBT),
    # A connection text behind the "Error: " an order call puts first.
    ("future_change", "Error: socket error : 10054 @ future_change", q6.Kind.IN_DOUBT),
    ("init_q6", "socket connect error : 111 @ init_socket", q6.Kind.UNAVAILABLE),
    ("init_q6", "無法開啟/opt/q6/err_code.txt", q6.Kind.REFUSED),
    ("stock_order2", "Error: TR [40001] 系統忙碌中", q6.Kind.SERVER_REFUSED),
    ("fo_get_day_info", "Error from the server", q6.Kind.SERVER_REFUSED),
])
def test_classify(call: str, text: str, kind: q6.Kind) -> None:
    assert q6.classify(text, call).kind is kind


def test_error_inside_a_double_byte_character_is_no_error() -> None:
    raw = b"\xa4Error-free data"  # A4 45 is one character; "rror-free data" follows
    assert "Error" not in raw.decode("cp950")
    assert q6.classify(raw.decode("cp950"), "show_list2", raw).kind is q6.Kind.DONE


def ack(code: str, message: str, size: int = records.STOCK_ACK_SIZE) -> bytes:
    raw = bytearray(b" " * size)
    raw[0:3] = (code + "S").encode()
    raw[3:10] = b"9A95   "
    raw[10:17] = b"1234567"
    raw[17:23] = b"2330  "
    raw[23:32] = b"005905000"
    raw[32:38] = b"000003"
    raw[38:44] = b"000042"
    raw[66:71] = b"A0042"
    raw[74:80] = b"000003"
    raw[85:87] = b"00" if code != "04" else b"99"
    m = message.encode("cp950")
    raw[87:87 + len(m)] = m
    return bytes(raw)


def test_acknowledgement_fields_and_kind() -> None:
    a = records.parse_acknowledgement(ack("01", "委託成功"))
    assert a is not None and a.accepted
    assert (a.number, a.sequence, a.price, a.quantity, a.working, a.message) == (
        "A0042", "000042", Decimal("590.5"), 3, 3, "委託成功")
    refused = ack("04", "數量需大於 0")
    assert q6.classify(refused.decode("cp950"), "stock_order2", refused).kind is q6.Kind.SERVER_REFUSED
    assert not records.parse_acknowledgement(refused).accepted  # type: ignore[union-attr]
    assert records.parse_acknowledgement(b"01S" + b" " * 140) is None  # no acknowledgement size


def report(branch: str, price: bytes, message: str = "成交") -> bytes:
    raw = bytearray(b" " * 223)
    raw[0:4] = b"9202"
    raw[12:20] = branch.encode().ljust(8)
    raw[20:27] = b"7654321"
    raw[27:32] = b"A0007"
    raw[48:51] = b"01 "
    raw[53:63] = price
    raw[63:73] = b"0175000000"
    raw[76:82] = b"000002"
    m = message.encode("cp950")
    raw[112:112 + len(m)] = m
    return bytes(raw)


@pytest.mark.parametrize("branch, price, expected", [
    ("FF000000", b"0017500000", Decimal("17500")),    # an 'F' branch: thousandths
    ("S9A95", b"0005905000", Decimal("590.5")),       # else 1/10000
    ("S9A95", b"-  0012345", Decimal("-1.2345")),
    ("S9A95", b"          ", Decimal("0")),
])
def test_report_prices(branch: str, price: bytes, expected: Decimal) -> None:
    r = records.parse_report(report(branch, price))
    assert r.price == expected
    assert (r.kind, r.side, r.quantity, r.order_price, r.message) == ("fill", "S", 2, Decimal("17500"), "成交")


def test_history_days_follow_their_text() -> None:
    fig = "%020f"
    text = "".join(fig % v for v in (1, 2, 3, 4, 5, 6, -7.5)) + "0002"
    text += "20261210" + "".join(fig % v for v in range(14))
    text += "20261211" + "".join(fig % -v for v in range(14))
    h = records.parse_history(text)
    assert h.summary[-1] == Decimal("-7.5")
    assert [d.text for d in h.days] == ["20261210", "20261211"]
    assert h.days[1].figures[13] == Decimal(-13)


def test_password_buffer_is_wiped(monkeypatch: pytest.MonkeyPatch) -> None:
    buffers: list[ctypes.Array[ctypes.c_char]] = []
    real = ctypes.create_string_buffer

    def keep(size: int) -> ctypes.Array[ctypes.c_char]:
        buffers.append(real(size))
        return buffers[-1]

    class Lib:
        def take_result(self, pointer: object) -> bytes:
            return b""

    exports = object.__new__(q6.Exports)
    exports.library = Lib()  # type: ignore[assignment]
    seen: list[bytes] = []
    exports._init_q6 = lambda user, buf: seen.append(bytes(buf.raw))  # type: ignore[attr-defined]
    monkeypatch.setattr(ctypes, "create_string_buffer", keep)
    exports.init_q6("DEMO000001", "pw")
    assert seen == [b"pw" + b"\0" * 7]  # writable, room for the 8 bytes the component overwrites
    assert bytes(buffers[0].raw) == b"\0" * 9
