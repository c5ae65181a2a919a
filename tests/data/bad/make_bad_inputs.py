#!/usr/bin/env python3
"""Writes the corpus of bad HEX and ELF/AXF inputs into hex/ and elf/ next to this script.

Each file is small and made from a valid base file by one change: cut short at a point where
the reader moves from one field to the next, a wrong checksum, count, type, size or offset, or
something that is not the format at all. tests/engine/bad_input_test.cpp holds the result that
every file must give; the fuzz targets use the files as seeds. Run it again after adding a case.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(rtype, address, data):
    body = bytes([len(data), address >> 8, address & 0xFF, rtype]) + bytes(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper() + "\n"


def linear(upper):
    return record(4, 0, [upper >> 8, upper & 0xFF])


def segment(paragraph):
    return record(2, 0, [paragraph >> 8, paragraph & 0xFF])


END = record(1, 0, [])
DATA = record(0, 0x0000, range(16))  # 16 bytes at the start of the window


def hex_cases():
    base = linear(0x0800) + DATA + END
    data_at = len(linear(0x0800))
    cases = {}
    # Cut short inside the data record: after the colon, inside and after the count, the
    # address, the type, inside the data, before and inside the checksum.
    for name, cut in [("cut-after-colon", 1), ("cut-in-count", 2), ("cut-in-address", 5),
                      ("cut-in-type", 8), ("cut-in-data", 9 + 7), ("cut-before-checksum", 9 + 32),
                      ("cut-in-checksum", 9 + 33)]:
        cases[name] = base[:data_at + cut]
    cases["cut-after-data-no-newline"] = base[:data_at + len(DATA) - 1]
    cases["cut-before-end-record"] = base[:data_at + len(DATA)]
    cases["cut-in-end-record"] = base[:data_at + len(DATA) + 10]

    bad = DATA[:-3] + "%02X\n" % ((int(DATA[-3:-1], 16) + 1) & 0xFF)
    cases["bad-checksum-data"] = linear(0x0800) + bad + END
    cases["bad-checksum-linear"] = linear(0x0800)[:-3] + "F3\n" + DATA + END
    cases["bad-checksum-after-end"] = linear(0x0800) + DATA + END + bad
    cases["type-06"] = DATA + record(6, 0, []) + END
    cases["type-ff"] = DATA + record(0xFF, 0, [1, 2]) + END
    cases["types-03-05"] = (record(3, 0, [0, 0, 0x10, 0]) + DATA +
                            record(5, 0, [0x08, 0, 0, 0]) + END)
    # A count larger than the digits that follow it, and the largest count written out in full.
    cases["count-ff-short"] = ":FF000000" + DATA[9:]
    cases["count-ff-full"] = record(0, 0x0100, [0xA5] * 255) + END
    # A type-04 record without data: its value comes from the digits after the type field,
    # here the checksum FC, so the base becomes 0x00FC0000.
    cases["linear-count-0"] = ":00000004FC\n" + record(0, 0, [0x55]) + END
    # L1: a line longer than 1023 characters is read in pieces; the second piece here is a
    # record of its own, with a bad checksum.
    cases["long-line-piece"] = "x" * 1023 + ":0100000001FF\n" + END
    cases["long-line-spaces"] = DATA[:-1] + " " * 2000 + "\n" + END
    # Addresses at the top of the 4 GiB range: the last 16 bytes fit, 8 bytes more do not, and
    # data at both ends of the range makes a length of 4 GiB, one more than a length holds.
    cases["top-of-4g"] = linear(0xFFFF) + record(0, 0xFFF0, range(16)) + END
    cases["past-4g"] = linear(0xFFFF) + record(0, 0xFFF8, range(16)) + END
    cases["span-4g"] = record(0, 0, [1]) + linear(0xFFFF) + record(0, 0xFFFF, [2]) + END
    cases["segment-top"] = segment(0xFFFF) + record(0, 0xFFFF, range(16)) + END
    # An image one byte over 128 MiB.
    cases["too-big"] = record(0, 0, [1]) + linear(0x0800) + record(0, 0, [2]) + END
    # A UTF-8 byte-order mark, as some editors save it, before the type-04 record: the file
    # reads as if the mark were not there.
    cases["bom-before-linear"] = "\xef\xbb\xbf" + base
    cases["nul-in-record"] = DATA[:20] + "\0" + DATA[21:] + END
    cases["empty"] = ""
    cases["not-hex"] = ("This is a note about the firmware, not a HEX file.\n"
                        "It has several lines of text\n\nand none begins with a colon.\n")
    cases["binary"] = bytes(b for b in range(256) if b != ord(":")) * 2
    return cases


class Elf:
    """A 32-bit ELF file: header, program headers, then the segments' bytes."""

    def __init__(self, segments, big=False, encoding=None, phentsize=32, phnum=None,
                 phoff=52, magic=b"\x7fELF"):
        self.segments = segments  # (address, data, file size or None, offset or None)
        self.big, self.phentsize, self.phoff, self.magic = big, phentsize, phoff, magic
        self.encoding = encoding if encoding is not None else (2 if big else 1)
        self.phnum = len(segments) if phnum is None else phnum

    def bytes(self):
        e = ">" if self.big else "<"
        ident = self.magic + bytes([1, self.encoding, 1]) + bytes(9)
        header = ident + struct.pack(e + "HHIIIIIHHHHHH", 2, 40, 1, 0, self.phoff, 0, 0, 52,
                                     self.phentsize, self.phnum, 40, 0, 0)
        offset = 52 + 32 * len(self.segments)
        table, contents = b"", b""
        for address, data, size, at in self.segments:
            size = len(data) if size is None else size
            table += struct.pack(e + "8I", 1, offset if at is None else at, address, address,
                                 size, size, 5, 4)
            if at is None:
                offset += len(data)
                contents += bytes(data)
        return header + table + contents


def pattern(size, seed):
    return bytes((seed + i) & 0xFF for i in range(size))


def elf_cases():
    # Two segments: 0x40 bytes at 0x08000000 and 0x20 bytes at 0x08000100; the data starts at
    # 116 (0x74), the second segment's at 180 (0xB4); 212 bytes in all.
    base = Elf([(0x08000000, pattern(0x40, 1), None, None),
                (0x08000100, pattern(0x20, 0x80), None, None)]).bytes()
    cases = {}
    for name, cut in [("cut-in-magic", 3), ("cut-after-ident", 16), ("cut-in-header", 51),
                      ("cut-after-header", 52), ("cut-in-first-header", 52 + 16),
                      ("cut-between-headers", 52 + 32), ("cut-before-data", 116),
                      ("cut-in-first-segment", 116 + 0x20), ("cut-between-segments", 180),
                      ("cut-in-second-segment", 180 + 0x10)]:
        cases[name] = base[:cut]
    cases["bad-magic"] = b"\x7fELG" + base[4:]
    cases["phentsize-56"] = Elf([(0x1000, pattern(8, 0), None, None)], phentsize=56).bytes()
    cases["phentsize-0"] = Elf([(0x1000, pattern(8, 0), None, None)], phentsize=0).bytes()
    cases["phnum-17"] = Elf([(0x1000 + 16 * i, pattern(16, i), None, None)
                             for i in range(17)]).bytes()
    cases["phnum-65535"] = Elf([(0x1000, pattern(8, 0), None, None)], phnum=0xFFFF).bytes()
    cases["no-segments"] = Elf([]).bytes()
    # Tables and segments far beyond the end of the file.
    cases["phoff-4g"] = Elf([(0x1000, pattern(8, 0), None, None)], phoff=0xFFFFFFF0).bytes()
    cases["phoff-past-end"] = Elf([(0x1000, pattern(8, 0), None, None)], phoff=96).bytes()
    cases["offset-past-end"] = Elf([(0x08000000, [], 0x10, 0x10000)]).bytes()
    cases["offset-4g"] = Elf([(0x08000000, [], 0x10, 0xFFFFFF00)]).bytes()
    cases["size-4g"] = Elf([(0x08000000, pattern(0x10, 0), 0xFFFFFFFF, None),
                            (0x08000100, pattern(0x10, 0x40), None, None)]).bytes()
    cases["past-4g"] = Elf([(0xFFFFFFF8, pattern(0x10, 0), None, None)]).bytes()
    cases["too-big"] = Elf([(0, [], None, None),
                            (0x08000000, pattern(0x10, 0), None, None)]).bytes()
    # Other kinds of file: a 64-bit ELF header, whose 32-bit reading finds e_phentsize 0, and
    # a little-endian file that claims data encoding 0 and is read as big-endian.
    elf64 = (b"\x7fELF" + bytes([2, 1, 1]) + bytes(9) +
             struct.pack("<HHIQQQIHHHHHH", 2, 183, 1, 0, 64, 0, 0, 64, 56, 1, 64, 0, 0) +
             struct.pack("<IIQQQQQQ", 1, 5, 0, 0, 0, 0x78, 0x78, 0x1000) + bytes(0x78))
    cases["elf64"] = elf64
    cases["encoding-0"] = Elf([(0x1000, pattern(8, 0), None, None)], encoding=0).bytes()
    cases["empty"] = b""
    cases["not-elf"] = b"This is a text file with an .elf name.\n"
    return cases


def write(folder, extension, cases):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        os.remove(os.path.join(path, name))
    for name, content in cases.items():
        if isinstance(content, str):
            content = content.encode("latin-1")
        with open(os.path.join(path, name + extension), "wb") as out:
            out.write(content)


if __name__ == "__main__":
    write("hex", ".hex", hex_cases())
    write("elf", ".elf", elf_cases())
