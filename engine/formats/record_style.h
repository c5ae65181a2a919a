// How the records of a text format are laid out beyond their data: the line ends, and Intel
// HEX's extended address records and address unit. The writers, the HEX reader and the format
// table's options share these.
#pragma once

enum class LineEnding { Lf, CrLf };

// Intel HEX's extended address records: type 04 (linear, 4 GiB) or type 02 (segment, 1 MiB).
enum class HexAddressing { Linear, Segment };

// What one address of an Intel HEX file counts: a byte, or a 16-bit word (TI C2000, dsPIC). With
// words, as srec_cat's Intel-16 format has them, the count field counts words, the address field
// and the extended address and start records hold word addresses, and every record's data is
// written as 16-bit words, high byte first, of the little-endian image: the image's bytes 01 02
// are the word 0201. The big-endian values of the extended address and start records are swapped
// the same way: the upper word address 0001 is written 0100.
enum class HexAddressUnit : unsigned { Byte = 1, Word = 2 };

// The unit of the option that says whether addresses count words.
inline HexAddressUnit HexUnitOf(bool wordAddresses) {
    return wordAddresses ? HexAddressUnit::Word : HexAddressUnit::Byte;
}

// The characters that end a line.
inline const char* LineEndText(LineEnding ending) {
    return ending == LineEnding::CrLf ? "\r\n" : "\n";
}
