// The worker bodies: each runs one engine operation on what its kind's JobState holds, stores the
// result there and returns it as the thread's exit code. The argument is unused (null).
#pragma once

unsigned Bin2HexThreadProc(void* unused);
unsigned Hex2BinThreadProc(void* unused);
unsigned Elf2BinThreadProc(void* unused);
unsigned Elf2HexThreadProc(void* unused);
unsigned SwapThreadProc(void* unused);
unsigned HexInfoThreadProc(void* unused);
unsigned ElfInfoThreadProc(void* unused);
