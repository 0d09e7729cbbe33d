"""A certified session against the sandbox: orders with their
acknowledgements and fills, changes and cancels, refusals, a paged query and
a dropped connection. The sandbox fills a marketable order at once (2330 at
600, TXFA7 at 17500)."""
from __future__ import annotations

import asyncio
import threading
import time
from decimal import Decimal
from pathlib import Path
from typing import Callable, Optional

import pytest

import q6
from conftest import FUTURES, PASSWORD, STOCK, USER, WAIT, Sim


def next_report_of(session: q6.Session, order: q6.Order, kind: str) -> q6.Report:
    while True:
        report = session.wait_report(WAIT)
        assert report is not None, f"no {kind} report for {order}"
        if report.number == order.number and report.kind == kind:
            return report


def test_session_knows_its_accounts_and_connection(session: q6.Session) -> None:
    assert [(a.market, a.branch, a.number) for a in session.accounts] == [
        ("S", "9A95", STOCK), ("F", "F000000", FUTURES)]
    assert session.connection is q6.ConnectionState.UP
    assert session.echo_wait is True


def test_second_session_on_one_library_is_refused(session: q6.Session, folder: Path) -> None:
    with pytest.raises(q6.Q6Error, match="another Session"):
        q6.Session(USER, PASSWORD, folder=folder)


def test_order_acknowledged_then_filled_through_wait_report(session: q6.Session) -> None:
    order = session.stock_order(STOCK, "B", "2330", 2, "600")
    ack = order.acknowledgement
    assert ack is not None and ack.accepted
    assert (ack.reply_code, ack.number, ack.sequence) == ("01", order.number, order.sequence)
    assert order.number and order.sequence and ack.message

    fill = next_report_of(session, order, "fill")
    assert (fill.code, fill.side, fill.quantity, fill.price) == ("2330", "B", 2, Decimal("600"))
    assert order.wait_filled(WAIT)
    assert (order.state, order.filled_quantity, order.average_price) == (q6.OrderState.FILLED, 2, Decimal("600"))


def test_fill_through_asyncio(session: q6.Session) -> None:
    async def place_and_watch() -> tuple[q6.Order, Optional[q6.Report]]:
        order = session.future_order(FUTURES, "S", "TXFA7", 1, "17400")
        async for report in session.reports(idle=WAIT):
            if report.number == order.number and report.kind == "fill":
                return order, report
        return order, None

    order, fill = asyncio.run(place_and_watch())
    assert fill is not None
    assert fill.price == Decimal("17500") and fill.branch == "F000000"
    assert order.wait_filled(WAIT) and order.average_price == Decimal("17500")


def test_callback_sees_each_report_on_the_report_thread(session: q6.Session) -> None:
    seen: list[tuple[q6.Report, str]] = []
    arrived = threading.Event()

    def on_report(report: q6.Report) -> None:
        seen.append((report, threading.current_thread().name))
        arrived.set()

    remove = session.on_report(on_report)
    order = session.stock_order(STOCK, "B", "2330", 1, "601")
    assert arrived.wait(WAIT)
    remove()
    report, thread = seen[0]
    assert (report.number, report.kind, thread) == (order.number, "fill", "q6-reports")


def test_change_then_cancel_name_the_order(session: q6.Session) -> None:
    order = session.stock_order(STOCK, "B", "2330", 3, "580")
    assert order.state is q6.OrderState.WORKING

    changed = order.change("590.5")
    assert changed is not None and changed.reply_code == "02"
    assert order.price == Decimal("590.5") and order.state is q6.OrderState.WORKING

    cancelled = order.cancel()
    assert cancelled is not None and cancelled.reply_code == "03"
    assert order.wait_done(WAIT)
    assert (order.state, order.working, order.filled_quantity) == (q6.OrderState.CANCELLED, 0, 0)
    next_report_of(session, order, "cancel")

    with pytest.raises(q6.OrderRejected) as refused:  # nothing left to cancel
        order.cancel()
    assert refused.value.acknowledgement is not None and refused.value.reason


@pytest.mark.parametrize("place, error, kind", [
    # The component's own checks: nothing is sent.
    (lambda s: s.stock_order(STOCK, "B", "2330", 1, "12.34567"), q6.OrderRefused, q6.Kind.REFUSED),
    (lambda s: s.future_order(FUTURES, "B", "TXFA7", 0, "17500"), q6.OrderRefused, q6.Kind.REFUSED),
    (lambda s: s.future_order(FUTURES, "B", "TXFA7", 1, price_type="market"), q6.OrderRefused, q6.Kind.REFUSED),
    # Not the session's account (the component would answer with its
    # rate-window text).
    (lambda s: s.stock_order("7777777", "B", "2330", 1, "600"), q6.OrderRefused, q6.Kind.REFUSED),
    # The server's refusal, in its acknowledgement.
    (lambda s: s.stock_order(STOCK, "B", "2330", 0, "600"), q6.OrderRejected, q6.Kind.SERVER_REFUSED),
])
def test_refusals_raise_by_kind(session: q6.Session, place: Callable[[q6.Session], q6.Order],
                                error: type[q6.OrderError], kind: q6.Kind) -> None:
    with pytest.raises(error) as raised:
        place(session)
    assert raised.value.kind is kind
    assert raised.value.english
    if raised.value.order is not None:
        assert raised.value.order.state is q6.OrderState.REJECTED


def test_order_query_joins_pages(session: q6.Session) -> None:
    # The sandbox answers two orders a page; three working orders need two.
    placed = [session.future_order(FUTURES, "B", "TXFA7", 1, str(17000 + i)) for i in range(3)]
    records = session.order_records(FUTURES)
    numbers = [r.number for r in records]
    assert len(numbers) == len(set(numbers)) >= 3
    by_number = {r.number: r for r in records}
    for order in placed:
        r = by_number[order.number]
        assert (r.code, r.side, r.quantity, r.state, r.price) == ("TXFA7", "B", 1, "W", order.price)
    for order in placed:
        order.cancel()


def test_dropped_connection_is_seen_and_the_session_carries_on(session: q6.Session, sim: Sim) -> None:
    states: list[q6.ConnectionState] = []
    changed = threading.Condition()

    def on_connection(state: q6.ConnectionState) -> None:
        with changed:
            states.append(state)
            changed.notify_all()

    session.on_connection(on_connection)
    # Replies held back for a while keep the reconnection's login open long
    # enough to be seen.
    assert sim.control("delay 2000").startswith("OK")
    try:
        assert sim.control(f"drop {USER}").startswith("OK")
        with changed:
            assert changed.wait_for(lambda: q6.ConnectionState.DOWN in states, WAIT)
    finally:
        sim.control("delay 0")
    with changed:
        assert changed.wait_for(lambda: states[-1] is q6.ConnectionState.UP, WAIT)

    order = session.stock_order(STOCK, "B", "2330", 1, "600")
    assert order.wait_filled(WAIT), "reports arrive after the reconnection"


def test_order_in_doubt_is_settled_through_the_recall(session: q6.Session, sim: Sim) -> None:
    # The sandbox reads a connection's frames in order but takes control
    # commands on another thread: a query answered first shows that the
    # certificate's frames were read, so the drop counts the order itself.
    session.holdings(STOCK)
    # The connection closes when the order arrives, before any answer.
    assert sim.control(f"drop {USER} after 1").startswith("OK")
    with pytest.raises(q6.OrderInDoubt) as doubt:
        session.stock_order(STOCK, "B", "2330", 1, "602")  # a price no other test uses
    assert doubt.value.kind is q6.Kind.IN_DOUBT
    assert session.wait_connection(q6.ConnectionState.UP, WAIT)
    # The sandbox dropped it unread: no trace in the day's reports.
    assert doubt.value.settle() is None


def test_order_in_doubt_is_found_when_the_server_has_it(session: q6.Session, sim: Sim) -> None:
    # The sandbox books the order, and the connection is cut while its
    # answer is held back.
    assert sim.control("delay 5000").startswith("OK")
    doubts: list[q6.OrderInDoubt] = []

    def place() -> None:
        with pytest.raises(q6.OrderInDoubt) as doubt:
            session.stock_order(STOCK, "B", "2330", 1, "603")  # a price no other test uses
        doubts.append(doubt.value)

    placing = threading.Thread(target=place)
    placing.start()
    try:
        deadline = time.monotonic() + WAIT
        while "limit 603" not in sim.control("orders"):
            assert time.monotonic() < deadline, "the sandbox never booked the order"
            time.sleep(0.05)
        assert sim.control(f"drop {USER}").startswith("OK")
    finally:
        sim.control("delay 0")
        placing.join(WAIT)
    assert doubts, "the order call did not end in doubt"
    assert session.wait_connection(q6.ConnectionState.UP, WAIT)
    order = doubts[0].settle()
    assert order is not None and order is doubts[0].order
    assert order.number and order.state is q6.OrderState.FILLED and order.average_price == Decimal("600")


def test_orders_that_do_not_wait_learn_their_number_from_the_reports(session: q6.Session) -> None:
    session.echo_wait = False
    try:
        order = session.stock_order(STOCK, "B", "2330", 1, "604")
        assert order.acknowledgement is None and order.state is q6.OrderState.SENT
        assert order.wait_filled(WAIT)
        assert order.number and order.average_price == Decimal("600")
    finally:
        session.echo_wait = True
    assert session.echo_wait is True
