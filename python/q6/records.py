"""Typed records over the fixed-width texts the component hands back:
acknowledgements, pushed reports, recalled reports and query replies.

Each layout is one table of (offset, width) fields; parsers cut the
code-page-950 bytes by field first and decode each field after, so a
double-byte character is never split and a trail byte is never read as a
separator. Prices are :class:`decimal.Decimal`, quantities ``int``; every
record keeps its bytes in ``raw`` for fields not named here.
"""
from __future__ import annotations

import dataclasses
import re
from dataclasses import dataclass
from decimal import Decimal
from typing import Optional

from ._library import decode


@dataclass(frozen=True)
class Field:
    offset: int
    width: int

    def cut(self, data: bytes) -> bytes:
        return data[self.offset:self.offset + self.width]


def text_of(data: bytes, f: Field) -> str:
    """The field's characters up to a NUL, without trailing blanks."""
    return decode(f.cut(data).split(b"\0", 1)[0]).rstrip(" ")


def int_of(data: bytes, f: Field) -> int:
    """The leading decimal digits of the field (blanks around them skipped);
    0 when there are none."""
    m = re.match(rb" *(-?)(\d+)", f.cut(data))
    if not m:
        return 0
    value = int(m.group(2))
    return -value if m.group(1) else value


def scaled_of(data: bytes, f: Field, decimals: int) -> Optional[Decimal]:
    """A number written as digits with ``decimals`` implied decimals (or
    with its own point), optionally signed; None for a blank field."""
    raw = f.cut(data).strip(b" \0")
    if not raw:
        return None
    m = re.fullmatch(rb"(-?) *(\d*)(?:\.(\d*))?", raw)
    if not m or not (m.group(2) or m.group(3)):
        return None
    sign = -1 if m.group(1) else 1
    if m.group(3) is not None:
        value = Decimal((m.group(2) or b"0").decode() + "." + (m.group(3) or b"0").decode())
    else:
        value = Decimal(int(m.group(2))).scaleb(-decimals)
    return sign * value


def figure_of(text: str) -> Decimal:
    """A money figure of the account queries ("%020f")."""
    return Decimal(text.strip() or "0")


def _bytes(data: bytes | str) -> bytes:
    return data.encode("cp950", errors="replace") if isinstance(data, str) else data


def _str(data: bytes | str) -> str:
    return decode(data) if isinstance(data, bytes) else data


# ---------------------------------------------------------------------------
# Accounts
# ---------------------------------------------------------------------------

@dataclass(frozen=True)
class Account:
    """An account the user may trade: market ``S`` (stocks) or ``F``
    (futures and options), branch, account number and its description."""
    market: str
    branch: str
    number: str
    name: str = ""

    @property
    def is_stock(self) -> bool:
        return self.market == "S"

    def __str__(self) -> str:
        return f"{self.market}{self.branch}-{self.number}"


def parse_accounts(listing: str) -> list[Account]:
    """The accounts of ``show_list2``: one line each, market letter, then
    branch-account-text (blanks removed by the component)."""
    accounts = []
    for line in listing.splitlines():
        line = line.strip()
        if len(line) < 2:
            continue
        parts = line[1:].split("-", 2)
        if len(parts) < 2:
            continue
        accounts.append(Account(line[0], parts[0], parts[1], parts[2] if len(parts) > 2 else ""))
    return accounts


# ---------------------------------------------------------------------------
# Acknowledgements: 149 bytes (stocks), 184 (futures), 189 (options)
# ---------------------------------------------------------------------------

STOCK_ACK_SIZE = 149
FUTURE_ACK_SIZE = 184
OPTION_ACK_SIZE = 189

# Reply codes of an acknowledgement.
ORDER_ACCEPTED, CHANGE_ACCEPTED, CANCEL_ACCEPTED, REFUSED = "01", "02", "03", "04"


@dataclass(frozen=True)
class _AckLayout:
    branch: Field
    account: Field
    code: Field
    price: Field
    price_decimals: int
    quantity: Field
    number: Field
    sequence: Field
    date: Field
    time: Field
    filled: Field
    working: Field
    side: Field
    time_in_force: Field
    status: Field
    message: Field


_STOCK_ACK = _AckLayout(
    branch=Field(3, 7), account=Field(10, 7), code=Field(17, 6), price=Field(23, 9), price_decimals=4,
    quantity=Field(32, 6), sequence=Field(38, 6), date=Field(44, 8), filled=Field(54, 6), time=Field(60, 6),
    number=Field(66, 5), time_in_force=Field(71, 3), working=Field(74, 6), side=Field(80, 1),
    status=Field(85, 2), message=Field(87, 60))


def _fo_ack(shift: int) -> _AckLayout:
    def s(offset: int, width: int) -> Field:
        return Field(offset + shift, width)
    return _AckLayout(
        branch=Field(3, 7), account=Field(10, 7), code=Field(18, 10), side=Field(29, 1), price=Field(30, 12),
        price_decimals=6, quantity=s(45, 4), number=s(49, 6), sequence=s(55, 6), time_in_force=s(61, 3),
        filled=s(65, 4), working=s(69, 4), date=s(73, 8), time=s(113, 6), status=s(120, 4),
        message=s(124, 60))


_ACK_LAYOUTS = {STOCK_ACK_SIZE: _STOCK_ACK, FUTURE_ACK_SIZE: _fo_ack(0), OPTION_ACK_SIZE: _fo_ack(5)}


@dataclass(frozen=True)
class Acknowledgement:
    """The server's answer to an order, change or cancel."""
    reply_code: str
    market: str
    branch: str
    account: str
    code: str
    side: str
    price: Optional[Decimal]
    quantity: int
    number: str
    sequence: str
    date: str
    time: str
    filled: int
    working: int
    time_in_force: str
    status: str
    message: str
    raw: bytes = dataclasses.field(repr=False)

    @property
    def accepted(self) -> bool:
        return self.reply_code in (ORDER_ACCEPTED, CHANGE_ACCEPTED, CANCEL_ACCEPTED) and \
            self.status.strip("0") == ""


def is_acknowledgement(data: bytes | str) -> bool:
    """Whether a result has the shape of an acknowledgement: one of the three
    sizes, a two-digit reply code and the market letter S or F."""
    raw = _bytes(data)
    return (len(raw) in _ACK_LAYOUTS and raw[:2].isdigit()
            and raw[2:3] == (b"S" if len(raw) == STOCK_ACK_SIZE else b"F"))


def parse_acknowledgement(data: bytes | str) -> Optional[Acknowledgement]:
    raw = _bytes(data)
    if not is_acknowledgement(raw):
        return None
    L = _ACK_LAYOUTS[len(raw)]
    return Acknowledgement(
        reply_code=decode(raw[:2]), market=decode(raw[2:3]), branch=text_of(raw, L.branch),
        account=text_of(raw, L.account), code=text_of(raw, L.code), side=text_of(raw, L.side),
        price=scaled_of(raw, L.price, L.price_decimals), quantity=int_of(raw, L.quantity),
        number=text_of(raw, L.number), sequence=text_of(raw, L.sequence), date=text_of(raw, L.date),
        time=text_of(raw, L.time), filled=int_of(raw, L.filled), working=int_of(raw, L.working),
        time_in_force=text_of(raw, L.time_in_force), status=text_of(raw, L.status),
        message=text_of(raw, L.message), raw=raw)


# ---------------------------------------------------------------------------
# Pushed reports: reply code (2), record type (2), body (219)
# ---------------------------------------------------------------------------

# Record types.
ACKNOWLEDGED, FILL, CHANGE, CANCEL = "01", "02", "03", "04"


class _Body:
    """Offsets in the record (body offset + 4)."""
    date = Field(4, 8)
    market_branch = Field(12, 8)
    account = Field(20, 7)
    number = Field(27, 5)
    sequence = Field(32, 6)
    code = Field(38, 10)
    side = Field(48, 3)
    order_type = Field(51, 2)
    price = Field(53, 10)
    order_price = Field(63, 10)
    time_in_force = Field(73, 3)
    quantity = Field(76, 6)
    working = Field(82, 6)
    fill_number = Field(88, 20)
    status = Field(108, 4)
    message = Field(112, 60)
    leg = Field(190, 1)
    time = Field(191, 6)


def _report_price(data: bytes, f: Field, divisor_digits: int) -> Decimal:
    # The component's price reading: blanks, an optional '-', blanks, then
    # digits up to the first non-digit within the field.
    m = re.match(rb" *(-?) *(\d*)", f.cut(data))
    digits = m.group(2) if m else b""
    value = Decimal(int(digits) if digits else 0).scaleb(-divisor_digits)
    return -value if m and m.group(1) else value


def _side_of(code: str) -> str:
    return {"01": "S", "02": "B"}.get(code.strip(), code.strip())


@dataclass(frozen=True)
class Report:
    """One report the server pushed (a fill, a change, a cancel) or, while
    orders do not wait for their echo, an acknowledgement turned into a
    report (``record_type`` "01")."""
    reply_code: str
    record_type: str
    date: str
    market: str
    branch: str
    account: str
    number: str
    sequence: str
    code: str
    side: str
    order_type: str
    price: Decimal
    order_price: Decimal
    time_in_force: str
    quantity: int
    working: int
    fill_number: str
    status: str
    message: str
    leg: str
    time: str
    raw: bytes = dataclasses.field(repr=False)

    @property
    def kind(self) -> str:
        """``fill``, ``change``, ``cancel``, ``acknowledgement`` or the record
        type as it came."""
        return {FILL: "fill", CHANGE: "change", CANCEL: "cancel", ACKNOWLEDGED: "acknowledgement"}.get(
            self.record_type, self.record_type)


def parse_report(data: bytes | str) -> Report:
    raw = _bytes(data)
    market_branch = _Body.market_branch.cut(raw)
    # Prices of an 'F' branch come in thousandths, every other in 1/10000.
    price_digits = 3 if market_branch[1:2] == b"F" else 4
    return Report(
        reply_code=decode(raw[:2]), record_type=decode(raw[2:4]), date=text_of(raw, _Body.date),
        market=decode(market_branch[:1]), branch=decode(market_branch[1:]).rstrip(),
        account=text_of(raw, _Body.account), number=text_of(raw, _Body.number),
        sequence=text_of(raw, _Body.sequence), code=text_of(raw, _Body.code),
        side=_side_of(text_of(raw, _Body.side)), order_type=text_of(raw, _Body.order_type),
        price=_report_price(raw, _Body.price, price_digits), order_price=_report_price(raw, _Body.order_price, 4),
        time_in_force=text_of(raw, _Body.time_in_force), quantity=int_of(raw, _Body.quantity),
        working=int_of(raw, _Body.working), fill_number=text_of(raw, _Body.fill_number),
        status=text_of(raw, _Body.status), message=text_of(raw, _Body.message), leg=text_of(raw, _Body.leg),
        time=text_of(raw, _Body.time), raw=raw)


# ---------------------------------------------------------------------------
# Recalled reports: a five-digit count and 245-character records
# ---------------------------------------------------------------------------

RECALL_SIZE = 245


class _Recall:
    date = Field(4, 8)
    price = Field(14, 9)
    market_branch = Field(26, 8)
    account = Field(34, 7)
    number = Field(41, 5)
    sequence = Field(46, 6)
    code = Field(52, 10)
    side = Field(62, 3)
    order_type = Field(65, 2)
    time_in_force = Field(67, 3)
    leg = Field(74, 1)
    order_price = Field(75, 9)
    quantity = Field(93, 6)
    working = Field(99, 6)
    fill_number = Field(105, 20)
    status = Field(125, 4)
    message = Field(129, 60)
    time = Field(189, 6)


def parse_recall(data: bytes | str) -> list[Report]:
    """The day's reports of ``get_response``, as :class:`Report` objects."""
    raw = _bytes(data)
    if len(raw) < 5 or not raw[:5].isdigit():
        raise ValueError(f"not a report recall: {decode(raw[:60])!r}")
    count = int(raw[:5])
    reports = []
    for i in range(count):
        r = raw[5 + RECALL_SIZE * i:5 + RECALL_SIZE * (i + 1)]
        if len(r) < RECALL_SIZE:
            break
        mb = _Recall.market_branch.cut(r)
        reports.append(Report(
            reply_code=decode(r[:2]), record_type=decode(r[2:4]), date=text_of(r, _Recall.date),
            market=decode(mb[:1]), branch=decode(mb[1:]).rstrip(), account=text_of(r, _Recall.account),
            number=text_of(r, _Recall.number), sequence=text_of(r, _Recall.sequence),
            code=text_of(r, _Recall.code), side=_side_of(text_of(r, _Recall.side)),
            order_type=text_of(r, _Recall.order_type), price=_report_price(r, _Recall.price, 4),
            order_price=_report_price(r, _Recall.order_price, 4),
            time_in_force=text_of(r, _Recall.time_in_force), quantity=int_of(r, _Recall.quantity),
            working=int_of(r, _Recall.working), fill_number=text_of(r, _Recall.fill_number),
            status=text_of(r, _Recall.status), message=text_of(r, _Recall.message),
            leg=text_of(r, _Recall.leg), time=text_of(r, _Recall.time), raw=r))
    return reports


# ---------------------------------------------------------------------------
# Query replies
# ---------------------------------------------------------------------------

@dataclass(frozen=True)
class Position:
    """An open futures/options position (one filled leg)."""
    branch: str
    account: str
    code: str
    side: str
    quantity: int
    price: Optional[Decimal]
    date: str
    number: str
    sequence: str
    kind: str
    raw: bytes = dataclasses.field(repr=False)


POSITIONS_HEAD = 208


def parse_positions(data: bytes | str) -> tuple[bytes, list[Position]]:
    """The head and records of ``fo_unsettled_qry``: a 208-byte head, then
    records of 192 bytes (or 190, converted from the older 176-byte form)."""
    raw = _bytes(data)
    if len(raw) < POSITIONS_HEAD:
        raise ValueError(f"not a positions reply: {decode(raw[:60])!r}")
    body = raw[POSITIONS_HEAD:]
    stride = 192 if len(body) % 192 == 0 else 190
    out = []
    for at in range(0, len(body) - stride + 1, stride):
        r = body[at:at + stride]
        out.append(Position(
            branch=text_of(r, Field(0, 7)), account=text_of(r, Field(7, 7)), code=text_of(r, Field(14, 10)),
            side=text_of(r, Field(24, 1)), quantity=int_of(r, Field(25, 6)), price=scaled_of(r, Field(31, 12), 6),
            date=text_of(r, Field(43, 8)), number=text_of(r, Field(51, 5)), sequence=text_of(r, Field(56, 6)),
            kind=text_of(r, Field(62, 1)), raw=r))
    return raw[:POSITIONS_HEAD], out


@dataclass(frozen=True)
class OrderRecord:
    """A futures/options order as the order query lists it."""
    sequence: str
    number: str
    date: str
    time: str
    kind: str
    code: str
    code2: str
    side: str
    side2: str
    combination: str
    price: Optional[Decimal]
    price_type: str
    quantity: int
    filled: int
    working: int
    time_in_force: str
    position_effect: str
    state: str
    fill_price: Optional[Decimal]
    state_text: str
    raw: bytes = dataclasses.field(repr=False)


ORDER_QUERY_HEAD = 43
ORDER_RECORD_SIZE = 193


def parse_order_records(data: bytes | str) -> list[OrderRecord]:
    """The records of ``fo_order_qry2``: a 43-byte head whose bytes 40-42
    give the count, then 193-byte records (every page already joined)."""
    raw = _bytes(data)
    if len(raw) < ORDER_QUERY_HEAD or not raw[40:43].isdigit():
        raise ValueError(f"not an order query reply: {decode(raw[:60])!r}")
    count = int(raw[40:43])
    out = []
    for i in range(count):
        r = raw[ORDER_QUERY_HEAD + ORDER_RECORD_SIZE * i:ORDER_QUERY_HEAD + ORDER_RECORD_SIZE * (i + 1)]
        if len(r) < ORDER_RECORD_SIZE:
            break
        out.append(OrderRecord(
            sequence=text_of(r, Field(0, 6)), number=text_of(r, Field(6, 5)), date=text_of(r, Field(11, 8)),
            time=text_of(r, Field(19, 6)), kind=text_of(r, Field(25, 1)), code=text_of(r, Field(26, 10)),
            code2=text_of(r, Field(36, 10)), side=text_of(r, Field(46, 1)), side2=text_of(r, Field(47, 1)),
            combination=text_of(r, Field(48, 1)), price=scaled_of(r, Field(49, 12), 6),
            price_type=text_of(r, Field(61, 3)), quantity=int_of(r, Field(64, 4)), filled=int_of(r, Field(68, 4)),
            working=int_of(r, Field(72, 4)), time_in_force=text_of(r, Field(76, 3)),
            position_effect=text_of(r, Field(79, 1)), state=text_of(r, Field(80, 1)),
            fill_price=scaled_of(r, Field(81, 12), 6), state_text=text_of(r, Field(93, 20)), raw=r))
    return out


@dataclass(frozen=True)
class Holding:
    """A stock holding of the balance query."""
    branch: str
    account: str
    code: str
    shares: int
    average_price: Optional[Decimal]
    market_price: Optional[Decimal]
    raw: bytes = dataclasses.field(repr=False)


BALANCE_HEAD = 58
HOLDING_SIZE = 49


def parse_holdings(data: bytes | str) -> tuple[bytes, list[Holding]]:
    """The head and records of ``stock_balance_qry``: the request's 58 bytes,
    a four-digit count, then 49-byte records."""
    raw = _bytes(data)
    if len(raw) < BALANCE_HEAD + 4 or not raw[BALANCE_HEAD:BALANCE_HEAD + 4].isdigit():
        raise ValueError(f"not a stock balance reply: {decode(raw[:70])!r}")
    count = int(raw[BALANCE_HEAD:BALANCE_HEAD + 4])
    start = BALANCE_HEAD + 4
    out = []
    for i in range(count):
        r = raw[start + HOLDING_SIZE * i:start + HOLDING_SIZE * (i + 1)]
        if len(r) < HOLDING_SIZE - 1:
            break
        out.append(Holding(
            branch=text_of(r, Field(0, 7)), account=text_of(r, Field(7, 7)), code=text_of(r, Field(14, 6)),
            shares=int_of(r, Field(20, 10)), average_price=scaled_of(r, Field(30, 9), 4),
            market_price=scaled_of(r, Field(39, 9), 4), raw=r))
    return raw[:start], out


@dataclass(frozen=True)
class ProfitLoss:
    """Unrealised profit and loss, of an account (``code`` empty) or of one
    stock."""
    code: str
    shares: Optional[int]
    cost: Decimal
    value: Decimal
    profit: Decimal


def parse_profit_sum(data: bytes | str) -> ProfitLoss:
    """``stock_balance_sum``: cost,value,profit."""
    text = _str(data)
    parts = [p.strip() for p in text.split(",")]
    if len(parts) < 3:
        raise ValueError(f"not a profit-and-loss sum: {text!r}")
    return ProfitLoss("", None, Decimal(parts[0]), Decimal(parts[1]), Decimal(parts[2]))


def parse_profit_detail(data: bytes | str) -> list[ProfitLoss]:
    """``stock_balance_detail``: code,shares,cost,value,profit; per stock."""
    text = _str(data)
    out = []
    for item in text.split(";"):
        parts = [p.strip() for p in item.split(",")]
        if len(parts) < 5 or not parts[0]:
            continue
        out.append(ProfitLoss(parts[0], int(parts[1]), Decimal(parts[2]), Decimal(parts[3]), Decimal(parts[4])))
    return out


FIGURE_WIDTH = 20


def _figures(text: str, count: int) -> list[Decimal]:
    return [figure_of(text[i * FIGURE_WIDTH:(i + 1) * FIGURE_WIDTH]) for i in range(count)]


@dataclass(frozen=True)
class DayInfo:
    """The money figures of a futures/options account for the day: a
    14-character head and, per record, 33 figures."""
    head: str
    records: list[list[Decimal]]


def parse_day_info(data: bytes | str) -> DayInfo:
    text = _str(data)
    if len(text) < 18 or not text[14:18].isdigit():
        raise ValueError(f"not a day-information reply: {text[:60]!r}")
    count = int(text[14:18])
    size = 33 * FIGURE_WIDTH
    records = [_figures(text[18 + size * i:18 + size * (i + 1)], 33) for i in range(count)
               if len(text) >= 18 + size * (i + 1)]
    return DayInfo(text[:14], records)


@dataclass(frozen=True)
class HistoryDay:
    """One day of the history: its text (a date) and 14 figures."""
    text: str
    figures: list[Decimal]


@dataclass(frozen=True)
class History:
    """The money figures of a futures/options account over a range: 7 summary
    figures and the days."""
    summary: list[Decimal]
    days: list[HistoryDay]


_FIGURE = re.compile(r"-?\d+\.\d{6}")


def parse_history(data: bytes | str) -> History:
    text = _str(data)
    head = 7 * FIGURE_WIDTH
    # The count has four digits (more only past 9999 days, which no range
    # of two months holds); the days' texts are digits too.
    count_text = text[head:head + 4]
    if len(text) < head + 4 or not count_text.isdigit():
        raise ValueError(f"not a history reply: {text[:60]!r}")
    summary = _figures(text, 7)
    count = int(count_text)
    rest = text[head + 4:]
    days = []
    for _ in range(count):
        # A day is its text (up to 23 characters) then 14 figures of 20.
        for t in range(0, 24):
            fields = [rest[t + i * FIGURE_WIDTH:t + (i + 1) * FIGURE_WIDTH] for i in range(14)]
            if all(_FIGURE.fullmatch(f.lstrip()) for f in fields):
                days.append(HistoryDay(rest[:t].rstrip(), [figure_of(f) for f in fields]))
                rest = rest[t + 14 * FIGURE_WIDTH:]
                break
        else:
            break
    return History(summary, days)
