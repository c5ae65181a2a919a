// Two small tools the engine and morvane-cli share: a stream closed when it goes out of scope, and
// printf-style formatting into a string.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// The DOS end-of-file character (Ctrl-Z) that ends some text files of the field.
constexpr char DOS_END_OF_FILE = '\x1A';

struct StreamCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

// One formatted piece of a report line, at most 255 characters.
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
