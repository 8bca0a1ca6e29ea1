#!/usr/bin/python3
"""Reference for bench_excel: the same table written by openpyxl in write-only mode.

usage: openpyxl_reference.py PATH ROWS
prints: seconds=S baseline_kb=B peak_kb=P bytes=N
"""
import datetime
import os
import resource
import sys
import time

from openpyxl import Workbook
from openpyxl.cell import WriteOnlyCell
from openpyxl.styles import Font

COLS = 30
POOL = ["Produto %d – açúcar cristal, pão de ló ç %d" % (k, k % 97) for k in range(2000)]
BASE = datetime.datetime(2020, 1, 1)


def build(rows):
    """Columnar data, as bench_excel builds it."""
    cols = []
    for c in range(COLS):
        if c < 10:
            if c % 3 == 0:
                cols.append([float(r * 7 + c) for r in range(rows)])
            elif c % 3 == 1:
                cols.append([((r * 1000 + c * 37) % 1000003) / 1000.0 for r in range(rows)])
            else:
                cols.append([-(r * 12345.678 + c) for r in range(rows)])
        elif c < 20:
            col = []
            for r in range(rows):
                day = BASE + datetime.timedelta(days=(r * 13 + c) % 2000)
                if c % 2:
                    day += datetime.timedelta(seconds=(r * 97 + c * 11) % 86400)
                col.append(day)
            cols.append(col)
        elif c < 27:
            cols.append([POOL[(r * 31 + c * 7) % 2000] for r in range(rows)])
        else:
            cols.append(["Lote %d-%d câmara %d" % (r, c, r % 50) for r in range(rows)])
    return cols


def write(path, cols, rows):
    wb = Workbook(write_only=True)
    ws = wb.create_sheet("Sheet1")
    bold = Font(bold=True)
    header = []
    for c in range(COLS):
        cell = WriteOnlyCell(ws, value="Coluna %d" % (c + 1))
        cell.font = bold
        header.append(cell)
    ws.append(header)
    formats = [("#,##0", "#,##0.000", None)[c % 3] if c < 10 else None for c in range(COLS)]
    for r in range(rows):
        row = []
        for c in range(COLS):
            v = cols[c][r]
            if c < 10 and formats[c]:
                cell = WriteOnlyCell(ws, value=v)
                cell.number_format = formats[c]
                row.append(cell)
            elif 10 <= c < 20:
                cell = WriteOnlyCell(ws, value=v)
                midnight = v.hour == 0 and v.minute == 0 and v.second == 0
                cell.number_format = "dd/mm/yyyy" if midnight else "dd/mm/yyyy hh:mm:ss"
                row.append(cell)
            else:
                row.append(v)
        ws.append(row)
    wb.save(path)


def main():
    path, rows = sys.argv[1], int(sys.argv[2])
    cols = build(rows)
    baseline = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    start = time.perf_counter()
    write(path, cols, rows)
    seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("seconds=%f baseline_kb=%d peak_kb=%d bytes=%d"
          % (seconds, baseline, peak, os.path.getsize(path)))


main()
