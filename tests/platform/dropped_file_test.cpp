// The local path a drag from a file manager names, or the refusal of what is no single local file.
#include "dropped_file.h"

#include <gtest/gtest.h>

namespace {

// A path of nullopt means the list must be refused. what names the case in the failure message.
struct UriListCase {
    const char* what;
    const char* uriList;
    std::optional<std::string> path;
};

// Escapes are decoded to bytes, so %C3%A9 gives the two UTF-8 bytes of one letter, %25 a plain
// percent sign, and %2f a slash that then separates folders. Comments and blank lines do not count
// as entries, so one file among them is accepted while two files are refused. A malformed escape,
// an encoded NUL, a query or a fragment refuses the whole list and does not shorten the path.
TEST(DroppedFile, LocalPathFromUriList) {
    const UriListCase cases[] = {
        {"one file", "file:///home/u/fw.hex\r\n", "/home/u/fw.hex"},
        {"no line ending", "file:///home/u/fw.hex", "/home/u/fw.hex"},
        {"line feed alone", "file:///home/u/fw.hex\n", "/home/u/fw.hex"},
        {"percent-encoding", "file:///home/u/a%20b/fw%201.hex\r\n", "/home/u/a b/fw 1.hex"},
        {"encoded UTF-8 and percent sign", "file:///t/%C3%A9t%C3%A9%25.bin",
         "/t/\xC3\xA9t\xC3\xA9%.bin"},
        {"lower-case escapes", "file:///t/a%2fb", "/t/a/b"},
        {"localhost", "file://localhost/t/fw.bin", "/t/fw.bin"},
        {"scheme in capitals", "FILE:///t/fw.bin", "/t/fw.bin"},
        {"no authority", "file:/t/fw.bin", "/t/fw.bin"},
        {"comments and blank lines", "# dragged\r\n\r\nfile:///t/fw.bin\r\n", "/t/fw.bin"},
        {"two files", "file:///t/a.bin\r\nfile:///t/b.bin\r\n", std::nullopt},
        {"nothing", "", std::nullopt},
        {"only a comment", "# nothing\r\n", std::nullopt},
        {"another host", "file://build-server/t/fw.bin", std::nullopt},
        {"a web address", "https://example.com/fw.bin", std::nullopt},
        {"a share", "smb://server/share/fw.bin", std::nullopt},
        {"a plain path", "/t/fw.bin", std::nullopt},
        {"a relative file URI", "file:fw.bin", std::nullopt},
        {"a broken escape", "file:///t/a%2", std::nullopt},
        {"an escape that is no number", "file:///t/a%zz.bin", std::nullopt},
        {"an encoded NUL", "file:///t/a%00.bin", std::nullopt},
        {"a query", "file:///t/fw.bin?x=1", std::nullopt},
        {"a fragment", "file:///t/fw.bin#x", std::nullopt},
        {"an unencoded blank", "file:///t/a b.bin", std::nullopt},
    };
    // EXPECT_EQ lets the loop go on after a failure, so one run reports all the failing cases.
    for (const UriListCase& c : cases)
        EXPECT_EQ(LocalPathFromUriList(c.uriList), c.path) << c.what;
}

} // namespace
