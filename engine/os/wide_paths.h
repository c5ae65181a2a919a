// Windows only: the program keeps every path and argument in UTF-8; the wide (UTF-16) API is
// reached through these, so that names outside ASCII survive.
#pragma once

#include <string>

std::wstring WidePath(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
