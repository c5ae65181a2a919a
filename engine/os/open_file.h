// Opening a file by its UTF-8 name. Streams are always binary: the bytes written are the bytes
// on disk on every system (a HEX file's CR LF is written by the HEX writer, never added).
#pragma once

#include <cstdio>
#include <string>

// `mode` as for fopen ("r", "wb", "r+b"...); null with errno set when it can't be opened.
FILE* OpenFile(const std::string& path, const char* mode);

// A stream over the open descriptor `fd`, binary as OpenFile's.
FILE* OpenDescriptor(int fd, const char* mode);
