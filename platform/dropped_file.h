// The one local file that a drag from a file manager carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The local path named by a text/uri-list: one file: URI (file:///p, file://localhost/p or
// file:/p), percent-encoding decoded, the path in UTF-8. Comment lines (#) and blank lines are
// passed over. Nothing when the list names several files, none, a file of another host, a URL of
// another scheme, or a URI with characters the list must carry encoded.
std::optional<std::string> LocalPathFromUriList(std::string_view uriList);
