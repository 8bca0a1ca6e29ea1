#!/usr/bin/python3
"""Prints a workbook as JSON, read back by openpyxl (.xlsx) or xlrd (.xls).

usage: read_workbook.py PATH [ROWS]
ROWS is a comma-separated list of row indexes (negative ones count from the end);
all rows when absent. Each cell is {"t": type, "v": value, "f": number format} with
type one of "empty", "number", "date", "text", "other".
"""
import datetime
import json
import sys


def pick(count, selection):
    if selection is None:
        return list(range(count))
    picked = []
    for part in selection.split(","):
        i = int(part)
        i = i + count if i < 0 else i
        if 0 <= i < count and i not in picked:
            picked.append(i)
    return picked


def read_xlsx(path, selection):
    import openpyxl
    from openpyxl.utils import get_column_letter

    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        nrows, ncols = ws.max_row, ws.max_column
        if nrows == 1 and ncols == 1 and ws.cell(row=1, column=1).value is None:
            nrows = ncols = 0
        rows = {}
        for r in pick(nrows, selection):
            cells = []
            for c in range(ncols):
                cell = ws.cell(row=r + 1, column=c + 1)
                v = cell.value
                if v is None:
                    cells.append({"t": "empty"})
                elif isinstance(v, datetime.datetime):
                    cells.append({"t": "date", "v": v.isoformat(), "f": cell.number_format})
                elif isinstance(v, bool):
                    cells.append({"t": "other", "v": str(v)})
                elif isinstance(v, (int, float)):
                    cells.append({"t": "number", "v": v, "f": cell.number_format})
                elif isinstance(v, str):
                    cells.append({"t": "text", "v": v})
                else:
                    cells.append({"t": "other", "v": str(v)})
            rows[str(r)] = cells
        widths = [ws.column_dimensions[get_column_letter(c + 1)].width for c in range(ncols)]
        sheets.append({"name": ws.title, "nrows": nrows, "ncols": ncols, "rows": rows,
                       "widths": widths})
    return sheets


def read_xls(path, selection):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True, logfile=sys.stderr)
    sheets = []
    for sh in book.sheets():
        rows = {}
        for r in pick(sh.nrows, selection):
            cells = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    cells.append({"t": "empty"})
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    v = xlrd.xldate_as_datetime(cell.value, book.datemode)
                    cells.append({"t": "date", "v": v.isoformat(), "f": fmt})
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    cells.append({"t": "number", "v": cell.value, "f": fmt})
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    cells.append({"t": "text", "v": cell.value})
                else:
                    cells.append({"t": "other", "v": str(cell.value)})
            rows[str(r)] = cells
        widths = [sh.colinfo_map[c].width / 256 if c in sh.colinfo_map else None
                  for c in range(sh.ncols)]
        sheets.append({"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols, "rows": rows,
                       "widths": widths})
    return sheets


def check_biff(path):
    """Structural checks the readers skip; problems go to stderr."""
    import struct
    from xlrd import compdoc

    def problem(text):
        print("BIFF: " + text, file=sys.stderr)

    with open(path, "rb") as f:
        doc = compdoc.CompDoc(f.read(), logfile=sys.stderr)
    mem, base, size = doc.locate_named_stream("Workbook")
    data = mem[base:base + size]
    records = []
    pos = 0
    while pos + 4 <= len(data):
        rtype, length = struct.unpack_from("<HH", data, pos)
        if length > 8224:
            problem("record 0x%04X at %d has %d bytes" % (rtype, pos, length))
        records.append((pos, rtype, data[pos + 4:pos + 4 + length]))
        pos += 4 + length
    if pos != len(data):
        problem("stream ends inside a record")
    starts = {p for p, t, _ in records if t == 0x0809}
    sheet_offsets = [struct.unpack_from("<I", d)[0] for _, t, d in records if t == 0x0085]
    for offset in sheet_offsets:
        if offset not in starts:
            problem("BOUNDSHEET offset %d is not a BOF" % offset)

    # The string table: where each string starts, and its record's header.
    i = next(k for k, r in enumerate(records) if r[1] == 0x00FC)
    total, unique = struct.unpack_from("<II", records[i][2])
    pieces = [(records[i][0], records[i][2], 8)]
    k = i + 1
    while records[k][1] == 0x003C:
        pieces.append((records[k][0], records[k][2], 0))
        k += 1
    extsst = records[k]
    if extsst[1] != 0x00FF:
        problem("no EXTSST after the SST")
    string_starts = []
    piece, inx = 0, 8
    for _ in range(unique):
        header_pos, body, _ = pieces[piece]
        if inx + 3 > len(body):
            if inx < len(body):
                problem("string header split at record end")
            piece, inx = piece + 1, 0
            header_pos, body, _ = pieces[piece]
        string_starts.append((header_pos + 4 + inx, header_pos))
        nchars, flags = struct.unpack_from("<HB", body, inx)
        inx += 3
        got = 0
        while True:
            width = 2 if flags & 1 else 1
            take = min(nchars - got, (len(body) - inx) // width)
            got += take
            inx += take * width
            if got == nchars:
                break
            if take == 0 and inx < len(body):
                problem("a character split across records")
            piece += 1
            header_pos, body, _ = pieces[piece]
            flags = body[0]
            inx = 1
    dsst = struct.unpack_from("<H", extsst[2])[0]
    entries = (len(extsst[2]) - 2) // 8
    if unique and entries != (unique + dsst - 1) // dsst:
        problem("EXTSST has %d buckets for %d strings" % (entries, unique))
    for b in range(entries):
        ib, cb = struct.unpack_from("<IH", extsst[2], 2 + 8 * b)
        start, header_pos = string_starts[b * dsst]
        if ib != start or cb != start - header_pos:
            problem("EXTSST bucket %d points to %d/%d, string at %d/%d"
                    % (b, ib, cb, start, start - header_pos))
    labels = sum(1 for _, t, _ in records if t == 0x00FD)
    if labels != total:
        problem("SST counts %d references, sheets hold %d" % (total, labels))


def main():
    path = sys.argv[1]
    selection = sys.argv[2] if len(sys.argv) > 2 else None
    if path.lower().endswith(".xls"):
        check_biff(path)
        sheets = read_xls(path, selection)
    else:
        sheets = read_xlsx(path, selection)
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=True)


main()
