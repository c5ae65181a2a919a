/*
 * Lays out the on-disk headers of 32-bit and 64-bit ELF files and the values their fields take.
 * The class byte in e_ident, at the same place in both layouts, decides which family of structures
 * applies; e_phoff and e_shoff then lead to the program-header and section-header tables. Nothing
 * here converts byte order, so a file of the other order has to be decoded field by field, with
 * the structures giving sizes and offsets.
 */
#pragma once

// The ELF file format's structures and constants, with the names the System V ABI and its processor
// supplements give them, so that the engine builds where no <elf.h> exists. Only what the engine
// and morvane-cli read is here.

#include <cstdint>

using Elf32_Half = uint16_t;
using Elf32_Word = uint32_t;
using Elf32_Sword = int32_t;
using Elf32_Addr = uint32_t;
using Elf32_Off = uint32_t;
using Elf64_Half = uint16_t;
using Elf64_Word = uint32_t;
using Elf64_Sword = int32_t;
using Elf64_Xword = uint64_t;
using Elf64_Sxword = int64_t;
using Elf64_Addr = uint64_t;
using Elf64_Off = uint64_t;

inline constexpr int EI_NIDENT = 16;

// The fields up to e_version take bytes 0 to 23 in both classes, so e_type and e_machine can be
// read with either structure's offsets.
struct Elf32_Ehdr {
    unsigned char e_ident[EI_NIDENT];
    Elf32_Half e_type;
    Elf32_Half e_machine;
    Elf32_Word e_version;
    Elf32_Addr e_entry;
    Elf32_Off e_phoff;
    Elf32_Off e_shoff;
    Elf32_Word e_flags;
    Elf32_Half e_ehsize;
    Elf32_Half e_phentsize;
    Elf32_Half e_phnum;
    Elf32_Half e_shentsize;
    Elf32_Half e_shnum;
    Elf32_Half e_shstrndx;
};

// The three addresses and offsets widen to 8 bytes, which moves what follows: e_phentsize is at
// byte 54 here and at 42 in Elf32_Ehdr.
struct Elf64_Ehdr {
    unsigned char e_ident[EI_NIDENT];
    Elf64_Half e_type;
    Elf64_Half e_machine;
    Elf64_Word e_version;
    Elf64_Addr e_entry;
    Elf64_Off e_phoff;
    Elf64_Off e_shoff;
    Elf64_Word e_flags;
    Elf64_Half e_ehsize;
    Elf64_Half e_phentsize;
    Elf64_Half e_phnum;
    Elf64_Half e_shentsize;
    Elf64_Half e_shnum;
    Elf64_Half e_shstrndx;
};

// p_filesz counts the bytes held in the file, p_memsz those taken in memory; for a loadable
// segment the excess is zero-filled.
struct Elf32_Phdr {
    Elf32_Word p_type;
    Elf32_Off p_offset;
    Elf32_Addr p_vaddr;
    Elf32_Addr p_paddr;
    Elf32_Word p_filesz;
    Elf32_Word p_memsz;
    Elf32_Word p_flags;
    Elf32_Word p_align;
};

// p_flags comes second here, not seventh as in Elf32_Phdr. That puts the 8-byte fields on
// multiples of 8 without padding, and means the two layouts can't be decoded by widening alone.
struct Elf64_Phdr {
    Elf64_Word p_type;
    Elf64_Word p_flags;
    Elf64_Off p_offset;
    Elf64_Addr p_vaddr;
    Elf64_Addr p_paddr;
    Elf64_Xword p_filesz;
    Elf64_Xword p_memsz;
    Elf64_Xword p_align;
};

// sh_name is a byte offset into the section-name string table, not the name itself.
struct Elf32_Shdr {
    Elf32_Word sh_name;
    Elf32_Word sh_type;
    Elf32_Word sh_flags;
    Elf32_Addr sh_addr;
    Elf32_Off sh_offset;
    Elf32_Word sh_size;
    Elf32_Word sh_link;
    Elf32_Word sh_info;
    Elf32_Word sh_addralign;
    Elf32_Word sh_entsize;
};

// The field order is that of Elf32_Shdr, but sh_flags, sh_size, sh_addralign and sh_entsize widen
// along with the address and offset.
struct Elf64_Shdr {
    Elf64_Word sh_name;
    Elf64_Word sh_type;
    Elf64_Xword sh_flags;
    Elf64_Addr sh_addr;
    Elf64_Off sh_offset;
    Elf64_Xword sh_size;
    Elf64_Word sh_link;
    Elf64_Word sh_info;
    Elf64_Xword sh_addralign;
    Elf64_Xword sh_entsize;
};

// Padding or a field of the wrong width would shift every later offset, so the sizes are pinned to
// those the format prescribes.
static_assert(sizeof(Elf32_Ehdr) == 52 && sizeof(Elf64_Ehdr) == 64);
static_assert(sizeof(Elf32_Phdr) == 32 && sizeof(Elf64_Phdr) == 56);
static_assert(sizeof(Elf32_Shdr) == 40 && sizeof(Elf64_Shdr) == 64);

// e_ident
inline constexpr int EI_MAG0 = 0;
inline constexpr int EI_CLASS = 4;
inline constexpr int EI_DATA = 5;
inline constexpr int EI_VERSION = 6;
inline constexpr int EI_OSABI = 7;
// The array also holds a terminating zero, so its sizeof is 5; comparisons with a file must use
// SELFMAG. The octal escape \177 is the byte 0x7F.
inline constexpr char ELFMAG[] = "\177ELF";
inline constexpr unsigned SELFMAG = 4;
inline constexpr unsigned char ELFCLASSNONE = 0;
inline constexpr unsigned char ELFCLASS32 = 1;
inline constexpr unsigned char ELFCLASS64 = 2;
inline constexpr unsigned char ELFDATANONE = 0;
inline constexpr unsigned char ELFDATA2LSB = 1;
inline constexpr unsigned char ELFDATA2MSB = 2;
inline constexpr unsigned char EV_NONE = 0;
inline constexpr unsigned char EV_CURRENT = 1;

// e_type
inline constexpr Elf32_Half ET_NONE = 0;
// A relocatable object normally has sections but no program headers until it is linked.
inline constexpr Elf32_Half ET_REL = 1;
inline constexpr Elf32_Half ET_EXEC = 2;
inline constexpr Elf32_Half ET_DYN = 3;
inline constexpr Elf32_Half ET_CORE = 4;

// e_machine
inline constexpr Elf32_Half EM_NONE = 0;
inline constexpr Elf32_Half EM_SPARC = 2;
inline constexpr Elf32_Half EM_386 = 3;
inline constexpr Elf32_Half EM_68K = 4;
inline constexpr Elf32_Half EM_MIPS = 8;
inline constexpr Elf32_Half EM_PPC = 20;
inline constexpr Elf32_Half EM_PPC64 = 21;
inline constexpr Elf32_Half EM_ARM = 40;
inline constexpr Elf32_Half EM_SH = 42;
inline constexpr Elf32_Half EM_X86_64 = 62;
inline constexpr Elf32_Half EM_AVR = 83;
inline constexpr Elf32_Half EM_XTENSA = 94;
inline constexpr Elf32_Half EM_MSP430 = 105;
inline constexpr Elf32_Half EM_AARCH64 = 183;
inline constexpr Elf32_Half EM_RISCV = 243;

// p_type
inline constexpr Elf32_Word PT_NULL = 0;
inline constexpr Elf32_Word PT_LOAD = 1;
inline constexpr Elf32_Word PT_DYNAMIC = 2;
inline constexpr Elf32_Word PT_INTERP = 3;
inline constexpr Elf32_Word PT_NOTE = 4;
inline constexpr Elf32_Word PT_SHLIB = 5;
inline constexpr Elf32_Word PT_PHDR = 6;
inline constexpr Elf32_Word PT_TLS = 7;
inline constexpr Elf32_Word PT_GNU_EH_FRAME = 0x6474e550;
inline constexpr Elf32_Word PT_GNU_STACK = 0x6474e551;
inline constexpr Elf32_Word PT_GNU_RELRO = 0x6474e552;
inline constexpr Elf32_Word PT_GNU_PROPERTY = 0x6474e553;
// This value lies in the processor-specific range, so it has this meaning only when e_machine is
// EM_ARM.
inline constexpr Elf32_Word PT_ARM_EXIDX = 0x70000001;

// p_flags
inline constexpr Elf32_Word PF_X = 1;
inline constexpr Elf32_Word PF_W = 2;
// The flags are bits that combine: a readable, executable segment has 4 | 1 = 5.
inline constexpr Elf32_Word PF_R = 4;

// sh_type, sh_flags and the special section indexes
inline constexpr Elf32_Word SHT_NULL = 0;
inline constexpr Elf32_Word SHT_PROGBITS = 1;
inline constexpr Elf32_Word SHT_SYMTAB = 2;
inline constexpr Elf32_Word SHT_STRTAB = 3;
// Such a section takes up memory but no bytes in the file, so its sh_size must not be read from
// sh_offset.
inline constexpr Elf32_Word SHT_NOBITS = 8;
inline constexpr Elf32_Word SHF_WRITE = 0x1;
inline constexpr Elf32_Word SHF_ALLOC = 0x2;
inline constexpr Elf32_Word SHF_EXECINSTR = 0x4;
inline constexpr Elf32_Half SHN_UNDEF = 0;
// As e_shstrndx, this says that the real index did not fit and is in sh_link of section header 0.
inline constexpr Elf32_Half SHN_XINDEX = 0xffff;
