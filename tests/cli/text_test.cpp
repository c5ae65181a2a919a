// The texts morvane-cli builds itself: the progress line and the JSON of the info report.
#include "json_writer.h"
#include "progress_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, PercentBytesAndRate) {
    struct {
        ProgressSample sample;
        double seconds;
        const char* line;
    } const cases[] = {
        {{0, 100}, 0.0, "  0%  0 B of 100 B  "},
        {{7 << 20, 16 << 20}, 2.0, " 43%  7.0 MiB of 16.0 MiB  3.5 MiB/s"},
        {{16 << 20, 16 << 20}, 1.0, "100%  16.0 MiB of 16.0 MiB  16.0 MiB/s"},
        // A position past the size (a growing file) stays at 100%.
        {{300, 200}, 1.0, "100%  200 B of 200 B  200 B/s"},
        // Without a size, the bytes and the rate alone.
        {{1536, 0}, 0.5, "1.5 KiB  3.0 KiB/s"},
        {{5ull << 30, 0}, 2.0, "5.0 GiB  2.5 GiB/s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatProgress(c.sample, c.seconds), c.line);
}

TEST(Json, QuotesEveryByteOfAFileName) {
    struct {
        std::string text;
        const char* quoted;
    } const cases[] = {
        {"fw.hex", "\"fw.hex\""},
        {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
        {"tab\tline\nreturn\r", "\"tab\\tline\\nreturn\\r\""},
        {std::string("nul\0bell\x07"
                     "del\x7F",
                     13),
         "\"nul\\u0000bell\\u0007del\\u007F\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA6",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA6\""},
        // Latin-1 bytes, an overlong form, a surrogate and a cut sequence are no UTF-8.
        {"caf\xE9", "\"caf\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonQuoted(c.text), c.quoted) << c.text;
}

TEST(Json, PutsCommasBetweenMembers) {
    JsonWriter json;
    json.BeginObject();
    json.Key("a").Number(1);
    json.Key("b").BeginArray().Number(2).String("x").BeginObject().EndObject().EndArray();
    json.Key("c").BeginObject().Key("d").Bool(false).Key("e").Bool(true).EndObject();
    json.Key("f").BeginArray().EndArray();
    json.EndObject();
    EXPECT_EQ(json.text(), R"({"a":1,"b":[2,"x",{}],"c":{"d":false,"e":true},"f":[]})");
}

} // namespace
