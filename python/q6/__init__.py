"""q6: order entry with the broker's order server, from Python.

Over the component's 40 exports (ctypes only): ``str`` in and out, results
freed inside, typed acknowledgements, reports and query records with prices
as :class:`~decimal.Decimal`, live :class:`Order` objects, and reports
through :meth:`Session.wait_report`, an iterator, callbacks or ``asyncio``.
"""
from ._library import LIBRARY_ENV, LIBRARY_NAME, LibraryNotFound, find_library
from .errors import (CertificateError, Kind, LoginError, OrderError, OrderInDoubt, OrderRefused, OrderRejected,
                     Q6Error, QueryError, classify)
from .exports import Exports
from .orders import Order, OrderRequest, OrderState, Product
from .records import (Account, Acknowledgement, DayInfo, History, HistoryDay, Holding, OrderRecord, Position,
                      ProfitLoss, Report)
from .session import ConnectionState, Session

__all__ = [
    "LIBRARY_ENV", "LIBRARY_NAME", "LibraryNotFound", "find_library",
    "CertificateError", "Kind", "LoginError", "OrderError", "OrderInDoubt", "OrderRefused", "OrderRejected",
    "Q6Error", "QueryError", "classify",
    "Exports", "Order", "OrderRequest", "OrderState", "Product",
    "Account", "Acknowledgement", "DayInfo", "History", "HistoryDay", "Holding", "OrderRecord", "Position",
    "ProfitLoss", "Report",
    "ConnectionState", "Session",
]
__version__ = "1.0.0"
