"""The component's 40 exports, one method each, ``str`` in and ``str`` out.

This is the thin layer: arguments are converted to code page 950, results are
copied, freed and converted back, and nothing else changes. The result of a
call is exactly what the export returned (an acknowledgement, a reply, or a
refusal text). :class:`q6.Session` builds on it; reach it as
``session.exports`` for what the session does not wrap.

The session calls (orders, queries, certificate registration) need a session
started with :meth:`init_q6`; every call runs on the calling thread and may
block up to the component's 30-second reply wait.
"""
from __future__ import annotations

import ctypes
from typing import Any, Optional

from ._library import Library, PathLike, ReportEvent, decode, encode, load

_TEXT = ctypes.c_char_p
_RESULT = ctypes.c_void_p

# Export name -> number of text arguments, for the exports that take only
# texts and return a result string.
TEXT_EXPORTS: dict[str, int] = {
    "change_echo": 0, "show_ip": 0, "show_version": 0, "show_list": 0, "show_list2": 0,
    "exam1st": 4, "add_acc_ca": 5, "verify_ca_pass": 2,
    "get_response": 0, "get_response_evtname": 0, "get_response_log": 0, "timer_response_log": 0,
    "register_products": 0,
    "stock_order": 8, "stock_order2": 9, "stock_change": 11, "stock_cancel": 8,
    "future_order": 9, "future_change": 7, "future_cancel": 7,
    "option_order": 12, "option_change": 7, "option_cancel": 7,
    "fo_unsettled_qry": 11, "fo_order_qry": 9, "fo_order_qry2": 11, "fo_returned_order_qry": 2,
    "stock_balance_qry": 9, "stock_balance_sum": 4, "stock_balance_detail": 4,
    "fo_get_day_info": 2, "fo_get_hist_info": 4,
}

# A report record as fifo_response writes it is at least this wide.
RECORD_WIDTH = 246
REPORT_BODY_FIELDS = 26
REPLY_FIELDS = 14


class Exports:
    """The 40 exports of one loaded copy of the component."""

    def __init__(self, library: Optional[Library | PathLike] = None):
        self.library = library if isinstance(library, Library) else load(library)
        lib = self.library
        self._fn: dict[str, Any] = {
            name: lib.function(name, [_TEXT] * count, _RESULT) for name, count in TEXT_EXPORTS.items()
        }
        self._init_q6 = lib.function("init_q6", [_TEXT, ctypes.c_void_p], _RESULT)
        self._log_out = lib.function("log_out", [], ctypes.c_int)
        self._do_register = lib.function("do_register", [ctypes.c_int], ctypes.c_int)
        self._get_response_evt = lib.function("get_response_evt", [], ctypes.c_void_p)
        self._check_response_buffer = lib.function("check_response_buffer", [], ctypes.c_int)
        self._fifo_response = lib.function("fifo_response", [ctypes.c_void_p], ctypes.c_int)
        out = ctypes.POINTER(ctypes.c_void_p)
        self._parse_response = lib.function("parse_response", [_TEXT] + [out] * REPORT_BODY_FIELDS, ctypes.c_int)
        self._parse_reply = lib.function("parse_reply", [_TEXT] + [out] * REPLY_FIELDS, ctypes.c_int)

    # -- helpers ----------------------------------------------------------

    def call_bytes(self, name: str, *args: Optional[bytes]) -> bytes:
        """Calls a text export with byte arguments; returns the result's
        code-page-950 bytes (the result string is freed)."""
        return self.library.take_result(self._fn[name](*args))

    def call(self, name: str, *args: Optional[str]) -> str:
        """Calls a text export by name with ``str`` arguments."""
        count = TEXT_EXPORTS[name]
        if len(args) != count:
            raise TypeError(f"{name} takes {count} arguments, {len(args)} given")
        return decode(self.call_bytes(name, *(encode(a, f"{name} argument {i + 1}") for i, a in enumerate(args))))

    # -- session ----------------------------------------------------------

    def init_q6(self, user_id: str, password: str) -> str:
        """Starts the session: reads ``q6.ini`` and ``err_code.txt`` beside
        the library, connects, sends the version check, the login (user id
        and password) and the signed-accounts query.

        The password goes in a private writable buffer, which the component
        overwrites and which is wiped here once the call returns. (A Python
        ``str`` cannot be wiped; keep the caller's copy short-lived.)"""
        user = encode(user_id, "user id")
        secret = encode(password, "password") or b""
        size = max(len(secret) + 1, 9)  # the component overwrites up to 8 bytes
        buffer = ctypes.create_string_buffer(size)
        try:
            ctypes.memmove(buffer, secret, len(secret))
            return decode(self.library.take_result(self._init_q6(user, buffer)))
        finally:
            ctypes.memset(buffer, 0, size)
            del secret

    def log_out(self) -> int:
        """Ends the session: unregisters reports, sends the log-out request,
        closes the connection. Always 0."""
        return int(self._log_out())

    def do_register(self, mode: int) -> int:
        """1: asks the server to push the user's reports (sends the
        registration for the user id and for every account); 0: withdraws it.
        0 on success, -1 before a session or a certificate registration."""
        return int(self._do_register(mode))

    def change_echo(self) -> str:
        """Toggles whether orders wait for their acknowledgement; sends
        nothing. The text says the new mode."""
        return self.call("change_echo")

    # -- diagnostics --------------------------------------------------------

    def show_ip(self) -> str:
        """The order server's address and port, from ``q6.ini``."""
        return self.call("show_ip")

    def show_version(self) -> str:
        """The component's version, build date and server label."""
        return self.call("show_version")

    def show_list(self) -> str:
        """The accounts of the session, one line each: branch-account-text."""
        return self.call("show_list")

    def show_list2(self) -> str:
        """As :meth:`show_list` with the market letter (S or F) first."""
        return self.call("show_list2")

    def exam1st(self, user_id: str, branch: str, account: str, content: str) -> str:
        """Sends the one-time API certification test record to the test
        server of ``q6.ini``."""
        return self.call("exam1st", user_id, branch, account, content)

    # -- certificates -------------------------------------------------------

    def add_acc_ca(self, branch: str, account: str, user_id: str, folder: str, password: str) -> str:
        """Registers the certificate ``Moravel.pfx`` in ``folder`` for
        ``user_id``; for the login user the first registration is announced
        to the server (which must confirm it before any order)."""
        return self.call("add_acc_ca", branch, account, user_id, folder, password)

    def verify_ca_pass(self, branch: str, account: str) -> str:
        """Empty when the account's user has a usable certificate, else why
        not. Sends nothing."""
        return self.call("verify_ca_pass", branch, account)

    # -- reports --------------------------------------------------------------

    def get_response(self) -> str:
        """Asks the server for the day's reports: a five-digit count and one
        245-character record each."""
        return self.call("get_response")

    def get_response_evtname(self) -> str:
        """The name of the report event."""
        return self.call("get_response_evtname")

    def get_response_evt(self) -> Optional[int]:
        """A new handle to the report event (the caller closes it); prefer
        :meth:`report_event`."""
        handle = self._get_response_evt()
        return int(handle) if handle else None

    def report_event(self) -> Optional[ReportEvent]:
        """The report event (waitable, closed with its ``close``), or None."""
        return self.library.report_event(self.get_response_evt())

    def get_response_log(self) -> str:
        """Every stored report, 246 characters each, without taking them."""
        return self.call("get_response_log")

    def timer_response_log(self) -> str:
        """Takes the oldest stored report, fitted to 246 characters."""
        return self.call("timer_response_log")

    def take_report(self) -> Optional[bytes]:
        """Takes the oldest stored report as its 246 code-page-950 bytes, or
        None when the store is empty."""
        if not self._check_response_buffer():
            return None
        data = self.call_bytes("timer_response_log")
        return data if len(data) == RECORD_WIDTH else None  # else: emptied meanwhile

    def check_response_buffer(self) -> int:
        """1 when reports are stored, else 0."""
        return int(self._check_response_buffer())

    def fifo_response(self) -> Optional[str]:
        """Takes the oldest stored report whole, or None when empty."""
        buffer = ctypes.create_string_buffer(64 * 1024)  # records are some 223 bytes
        n = int(self._fifo_response(buffer))
        return decode(buffer.raw[:n]) if n > 0 else None

    def parse_response(self, body: str) -> list[str]:
        """The 26 fields of a report body (the record from its fifth
        character), as the component splits them."""
        return self._parse(self._parse_response, body, REPORT_BODY_FIELDS)[1]

    def parse_reply(self, reply: str) -> tuple[int, list[str]]:
        """The kind (1 stock, 2 futures, 0 neither) and the 14 fields of an
        order acknowledgement, as the component splits them."""
        return self._parse(self._parse_reply, reply, REPLY_FIELDS)

    def _parse(self, fn: Any, text: str, count: int) -> tuple[int, list[str]]:
        outs = [ctypes.c_void_p() for _ in range(count)]
        kind = int(fn(encode(text, "record"), *(ctypes.byref(o) for o in outs)))
        return kind, [decode(self.library.take_result(o.value)) for o in outs]

    # -- orders ---------------------------------------------------------------

    def register_products(self) -> str:
        """Empty; kept for old programs."""
        return self.call("register_products")

    def stock_order(self, buy_sell: str, branch: str, account: str, code: str, ord_type: str, price: str,
                    qty: str, price_type: str) -> str:
        """:meth:`stock_order2` with time in force ROD."""
        return self.call("stock_order", buy_sell, branch, account, code, ord_type, price, qty, price_type)

    def stock_order2(self, buy_sell: str, branch: str, account: str, code: str, ord_type: str, price: str,
                     qty: str, price_type: str, time_in_force: str) -> str:
        """Sends a new stock order (request 40001, a 156-byte record after the
        signature token and user id)."""
        return self.call("stock_order2", buy_sell, branch, account, code, ord_type, price, qty, price_type,
                         time_in_force)

    def stock_change(self, buy_sell: str, branch: str, account: str, code: str, ord_type: str, ord_seq: str,
                     ord_num: str, pre_order: str, time_in_force: str, price: str, price_type: str) -> str:
        """Sends a price change of a working stock order (request 40001)."""
        return self.call("stock_change", buy_sell, branch, account, code, ord_type, ord_seq, ord_num, pre_order,
                         time_in_force, price, price_type)

    def stock_cancel(self, buy_sell: str, branch: str, account: str, code: str, ord_type: str, ord_seq: str,
                     ord_num: str, pre_order: str) -> str:
        """Sends the cancel of a working stock order (request 40001)."""
        return self.call("stock_cancel", buy_sell, branch, account, code, ord_type, ord_seq, ord_num, pre_order)

    def future_order(self, buy_sell: str, branch: str, account: str, code: str, price: str, qty: str,
                     price_type: str, time_in_force: str, oct_type: str) -> str:
        """Sends a new futures order or spread (request 40005, a 194-byte
        record)."""
        return self.call("future_order", buy_sell, branch, account, code, price, qty, price_type, time_in_force,
                         oct_type)

    def future_change(self, ord_seq: str, ord_num: str, branch: str, account: str, code: str, price: str,
                      pre_order: str) -> str:
        """Sends a price change of a working futures order (request 40005)."""
        return self.call("future_change", ord_seq, ord_num, branch, account, code, price, pre_order)

    def future_cancel(self, branch: str, account: str, code: str, ord_seq: str, ord_num: str, oct_type: str,
                      pre_order: str) -> str:
        """Sends the cancel of a working futures order (request 40005)."""
        return self.call("future_cancel", branch, account, code, ord_seq, ord_num, oct_type, pre_order)

    def option_order(self, buy_sell: str, branch: str, account: str, code: str, price: str, qty: str,
                     price_type: str, time_in_force: str, oct_type: str, combo_flag: str, buy_sell2: str,
                     code2: str) -> str:
        """Sends a new options order or combination (request 40005, a
        116-byte record)."""
        return self.call("option_order", buy_sell, branch, account, code, price, qty, price_type, time_in_force,
                         oct_type, combo_flag, buy_sell2, code2)

    def option_change(self, ord_seq: str, ord_num: str, branch: str, account: str, code: str, price: str,
                      pre_order: str) -> str:
        """Sends a price change of a working options order (request 40005)."""
        return self.call("option_change", ord_seq, ord_num, branch, account, code, price, pre_order)

    def option_cancel(self, branch: str, account: str, code: str, ord_seq: str, ord_num: str, oct_type: str,
                      pre_order: str) -> str:
        """Sends the cancel of a working options order (request 40005)."""
        return self.call("option_cancel", branch, account, code, ord_seq, ord_num, oct_type, pre_order)

    # -- queries --------------------------------------------------------------

    def fo_unsettled_qry(self, flag: str, leng: str, next: str, prev: str, gnbu: str, group_name: str,
                         branch: str, acct: str, type1: str, type2: str, time_out: str) -> str:
        """Asks for a futures/options account's open positions (request
        42011): a 208-byte head and one record per position."""
        return self.call("fo_unsettled_qry", flag, leng, next, prev, gnbu, group_name, branch, acct, type1, type2,
                         time_out)

    def fo_order_qry(self, branch: str, acct: str, code: str, ord_match_flag: str, ord_type: str,
                     oct_type: str, is_daily: str, start_date: str, end_date: str) -> str:
        """:meth:`fo_order_qry2` with blank preorder and source."""
        return self.call("fo_order_qry", branch, acct, code, ord_match_flag, ord_type, oct_type, is_daily,
                         start_date, end_date)

    def fo_order_qry2(self, branch: str, acct: str, code: str, ord_match_flag: str, ord_type: str,
                      oct_type: str, is_daily: str, start_date: str, end_date: str, preorder: str,
                      source: str) -> str:
        """Asks for a futures/options account's orders between two dates
        (request 16208, one per page; the pages are joined): a 43-byte head
        with the count and 193-byte records."""
        return self.call("fo_order_qry2", branch, acct, code, ord_match_flag, ord_type, oct_type, is_daily,
                         start_date, end_date, preorder, source)

    def fo_returned_order_qry(self, branch: str, acct: str) -> str:
        """Asks for a futures/options account's returned orders (request
        123999)."""
        return self.call("fo_returned_order_qry", branch, acct)

    def stock_balance_qry(self, flag: str, leng: str, next: str, prev: str, gnbu: str, group_name: str,
                          branch: str, acct: str, time_out: str) -> str:
        """Asks for a stock account's holdings (request 132011)."""
        return self.call("stock_balance_qry", flag, leng, next, prev, gnbu, group_name, branch, acct, time_out)

    def stock_balance_sum(self, branch: str, acct: str, ttype: str, action: str) -> str:
        """Asks for a stock account's unrealised profit and loss, summed
        (request 100151)."""
        return self.call("stock_balance_sum", branch, acct, ttype, action)

    def stock_balance_detail(self, branch: str, acct: str, stock: str, ttype: str) -> str:
        """Asks for a stock account's unrealised profit and loss per stock
        (request 100151)."""
        return self.call("stock_balance_detail", branch, acct, stock, ttype)

    def fo_get_day_info(self, branch: str, account: str) -> str:
        """Asks for a futures/options account's money figures of the day
        (request 41020)."""
        return self.call("fo_get_day_info", branch, account)

    def fo_get_hist_info(self, branch: str, account: str, sdate: str, edate: str) -> str:
        """Asks for a futures/options account's money figures between two
        dates of the last two months (request 171030)."""
        return self.call("fo_get_hist_info", branch, account, sdate, edate)
