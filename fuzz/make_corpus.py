#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/.

Seeds are the worked examples and edge cases of each input kind; the fuzzer
grows its own corpus from them elsewhere (CI keeps that in a scratch folder).
Run again after changing a seed; the file names say what each seed is.
Two seeds are not written here: screen_image/title_screen and menu_screen
hold the program's own stored screens (four zero bytes, then the block).
"""
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"


def write(target, name, data):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("latin-1"))


# Typed answers.
ANSWERS = {
    "empty": "", "blanks": " \t ", "decimal": " 12.5 ", "exponent_e": "1e3", "exponent_d": "1D3",
    "signed_exponent": "+.5d-2", "negative_zero": "-0", "tabs": "\t-40\t", "comma": "12,5",
    "letters": "abc", "two_numbers": "12 13", "too_large": "1e39", "largest": "3.4028235e38",
    "just_too_large": "3.40282357e38", "smallest_denormal": "1.4e-45", "below_half_denormal": "7e-46",
    "hexadecimal": "0x10", "infinity": "inf", "two_points": "1.2.3", "long_mantissa": "9" * 60,
    "long_fraction": "0." + "0" * 44 + "1401298464324817", "huge_exponent": "1e99999999999999999999",
    "zero_huge_exponent": "0e99999999999", "lone_point": ".", "lone_sign": "-",
}
for name, text in ANSWERS.items():
    write("answer", name, text)


# Report lines: count byte, float bits, template.
def line(values, template):
    return bytes([len(values)]) + b"".join(struct.pack("<f", v) for v in values) + template.encode()


def bits(*patterns):
    return [struct.unpack("<f", struct.pack("<I", p))[0] for p in patterns]


LINES = {
    "temperature": line([68.0, 20.0], "Temperature        ####.## F        ###.## C"),
    "thi_points": line([71.5], "T.H.I.             ####.##"),
    "half_cent_up": line([0.125], "###.##"),
    "half_cent_negative": line([-0.125], "###.##"),
    "negative_rounds_to_zero": line([-0.004], "###.##"),
    "carry_into_overflow": line([999.996], "###.##"),
    "negative_overflow": line([-100.0], "###.##"),
    "exponential": line([12345678.0], "###.##"),
    "narrow": line([-5.0, 100.0], "##.## ##.##"),
    "relative_humidity_overflow": line([2898.4492], "RELATIVE HUMIDITY= ###.## PERCENT"),
    "largest_floats": line(bits(0x7F7FFFFF, 0xFF7FFFFF), "#####.## #.##"),
    "denormals": line(bits(0x00000001, 0x807FFFFF), "##.## ##.##"),
    "negative_zero": line(bits(0x80000000), "###.##"),
    "infinity_bits": line(bits(0x7F800000), "####.##"),
    "odd_fields": line([1.5, -2.25, 3.0], "#.#.# ##. .## # a.b#c ##.##.## #.#####"),
    "missing_values": line([7.0], "Cond. level       #####.## (ft)   #####.## (m)"),
    "extra_values": line([1.0, 2.0, 3.0], "W.V. density         ##.##(kg.cu m)"),
}
for name, data in LINES.items():
    write("report_line", name, data)


# Screen images: paint row and column, then the block.
def image(row, column, width, height, chars, attrs, table=None, at=(0, 0)):
    header = bytes([row, column, width, height, 0 if table is None else 1]) + (table or b"")
    return struct.pack("<hh", *at) + header + chars + attrs


def stored(values):
    return bytes([0]) + struct.pack("<H", len(values)) + bytes(values)


def coded(method, data):
    return bytes([method]) + struct.pack("<H", len(data)) + bytes(data)


IMAGES = {
    "stored_2x1": image(1, 1, 2, 1, stored(b"AB"), stored([0x1F, 0x1F])),
    "high_bit_runs": image(3, 5, 4, 2, coded(1, [0x80 + 0x41, 8]), coded(1, [0x80 + 0x1F, 5, 0x17, 0x17, 0x17])),
    "single_marker": image(1, 1, 80, 25, coded(2, [0, 0] + [0, 250, 0x20] * 8), coded(1, [0x80 + 0x70, 250] * 8)),
    "marker_pair": image(10, 10, 3, 1, coded(2, [0xAA, 0xBB, 0xAA, 0xBB, 2, 0xCD, 0xAA, 0x41]), stored([7, 7, 7])),
    "zero_counts": image(1, 1, 1, 1, coded(2, [0, 0, 0, 0, 0x41, 0x42]), coded(1, [0x80, 0, 0x1F])),
    "translation_table": image(1, 1, 3, 1, stored([1, 2, 20]), stored([7, 7, 7]), table=bytes(range(0xC0, 0xD4))),
    "truncated": image(1, 1, 2, 1, stored(b"AB"), b"\x00\x02"),
    "too_few_values": image(1, 1, 3, 1, stored(b"AB"), stored([7, 7])),
    "too_many_cells": image(1, 1, 80, 77, coded(1, [0xA0, 255] * 25), coded(1, [0x87, 255] * 25)),
    "off_the_screen": image(24, 79, 4, 4, coded(1, [0xA3, 16]), coded(1, [0x9F, 16])),
    "painted_elsewhere": image(1, 1, 2, 2, stored(b"ABCD"), stored([1, 2, 3, 4]), at=(25, 80)),
    "negative_position": image(1, 1, 2, 2, stored(b"ABCD"), stored([1, 2, 3, 4]), at=(-3, -1)),
    "stored_row_zero": image(0, 0, 2, 1, stored(b"AB"), stored([7, 7])),
    "empty_image": image(1, 1, 0, 0, stored(b""), stored(b"")),
}
for name, data in IMAGES.items():
    write("screen_image", name, data)


# Dialogues: keys from the title screen on.
ENTER = "\n"
F1, LEFT, HOME, END, DELETE, INSERT = (b"\xe0" + bytes([s]) for s in (59, 75, 71, 79, 83, 82))
DIALOGUES = {
    "relative_humidity": "3" + "1\n68\n50\n" + "y" + "2\n20\n25\n" + "n6",
    "relative_humidity_overflow": "32\n-40\n0\nn6",
    "relative_humidity_absolute_zero": "32\n-273.15\n",
    "air_properties_relative_humidity": "1" + "1\n0\n" + "1\n68\n70\n" + "1\n10\n" + "1\n29.92\n" + "1\n50\n" + "n6",
    "air_properties_wet_bulb": "1" + "2\n300\n" + "2\n20\n21\n" + "2\n16.09\n" + "2\n1000\n" + "3\n15\n" + "Yn6",
    "air_properties_zero_humidity": "1" + "1\n0\n1\n68\n70\n1\n10\n1\n29.92\n1\n\n",
    "air_properties_cold": "1" + "2\n0\n2\n-40\n-40\n1\n0\n2\n1013\n1\n50\n" + "n6",
    "air_stability": "2" + "2\n200\n" + "1\n80\n60\n59\n50\n41\n28.4\n5\n" + "2\n1013.25\n" + "yn6",
    "air_stability_refusals": "2" + "0\n5\n2\n0\n3\n1.5\n2\n20\n10\n1\n2\n3\n4\n5\n0\n1\n29.92\n" + "n6",
    "windchill": "4" + "1\n0\n" + "1\n20\n" + "y" + "2\n-40\n2\n50\n" + "n6",
    "windchill_refusals": "4" + "3\n5\n1\n10\n" + "1\n-5\n0\n1\n1\n0\n" + "n6",
    "temperature_humidity": "5" + "1\n80\n50\n" + "y" + "2\n30\n101\n-1\n60\n" + "n6",
    "menu_ignores": "07a\n" + "x" + "6",
    "break_at_prompt": "3" + "1\n6" + "\x03",
    "break_at_menu": "\x03",
    "absurd_answers": "4" + "1\n1e38\n1\n1e38\n" + "n5" + "2\n3e38\n0\n",
    "redo_from_start": "3" + "12,5\nabc\n1e39\n1\n68\n50\n" + "n6",
}
for name, keys in DIALOGUES.items():
    write("dialogue", name, keys)
write("dialogue", "editing_keys",
      b"3" + b"2" + LEFT + b"1" + END + b"\b\n" + b"6" + HOME + DELETE + INSERT + b"86\x1b20\n10\n" + F1 + b"xn6")
write("dialogue", "keys_during_waits",
      b"\xe1\x02" + b"3" + b"\xe1\x0e" + b"2" + b"\xe1\x0f\n" + b"20\n10\nn6")
write("dialogue", "break_during_title", b"\xe1\x04\x03" + b"3")
