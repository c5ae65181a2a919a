// The destination name proposed when a source file is chosen in a panel whose destination field
// is empty.
#pragma once

#include <string>

// path: the chosen file's full path; ext: its extension as the file dialog reports it (after the
// last dot of the name, without the dot; empty for none); target: "bin" or "hex".
// With no extension, or one equal to target without regard to case, the result is path + "." +
// target. Otherwise the "." + ext that ends the path (case-sensitive) becomes "." + target; a
// folder whose name holds the same extension is left as it is.
std::string DeriveDestinationPath(const std::string& path, const std::string& ext,
                                  const std::string& target);
