// Blocks handed to a stream on the caller's thread or behind it on the writer's own: whatever the
// mix, the stream gets whole blocks in the order handed, and nothing after a failed write.
#include "core/block_writer.h"
#include "scripted_streams.h"
#include "windows_skips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kBlock = 64;

struct Step {
    size_t size;
    bool behind; // WriteBehind, else Write
};

// Fills each block with a letter of its own and hands it over as `steps` say; gives what the
// blocks held, in order.
std::string HandOver(BlockWriter& writer, const std::vector<Step>& steps,
                     std::vector<bool>& results) {
    std::string handed;
    char letter = 'a';
    for (const Step& step : steps) {
        std::memset(writer.block(), letter, step.size);
        handed.append(step.size, letter++);
        results.push_back(step.behind ? writer.WriteBehind(step.size) : writer.Write(step.size));
    }
    return handed;
}

TEST(BlockWriter, BlocksReachTheStreamWholeAndInOrder) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"on the caller's thread only", {{kBlock, false}, {3, false}}},
        {"many blocks behind, the last one on the caller's",
         {{kBlock, true},
          {kBlock, true},
          {kBlock, true},
          {kBlock, true},
          {kBlock, true},
          {10, false}}},
        {"the caller's write after blocks behind waits for them",
         {{kBlock, true}, {5, false}, {kBlock, true}, {kBlock, true}, {0, false}}},
        {"empty blocks", {{0, true}, {kBlock, true}, {0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        teststreams::ScriptedSink sink;
        FILE* out = teststreams::OpenSink(sink);
        std::vector<bool> results;
        std::string handed;
        {
            BlockWriter writer(out, kBlock);
            handed = HandOver(writer, c.steps, results);
        }
        std::fclose(out);
        EXPECT_EQ(sink.text, handed);
        EXPECT_EQ(results, std::vector<bool>(c.steps.size(), true));
    }
}

// Blocks larger than the stream's buffer, so that each reaches the sink in a write of its own.
TEST(BlockWriter, AFailedWriteIsReportedAndNothingFollowsIt) {
    SKIP_ON_WINDOWS("it scripts its streams with fopencookie");
    constexpr size_t kLarge = 64 * 1024;
    for (bool lastBehind : {false, true}) {
        SCOPED_TRACE(lastBehind ? "the last block behind" : "the last block on the caller's");
        teststreams::ScriptedSink sink;
        sink.onWrite = [](teststreams::ScriptedSink&, const std::string& bytes) {
            return bytes.find('b') == std::string::npos;
        };
        FILE* out = teststreams::OpenSink(sink);
        std::vector<bool> results;
        {
            BlockWriter writer(out, kLarge);
            HandOver(writer, {{kLarge, true}, {kLarge, true}, {kLarge, true}, {kLarge, true}},
                     results);
            results.push_back(lastBehind ? writer.WriteBehind(kLarge) : writer.Write(kLarge));
        }
        std::fclose(out);
        EXPECT_EQ(sink.text, std::string(kLarge, 'a')) << "nothing after the failed block";
        EXPECT_FALSE(results.back()) << "the failure reaches the caller";
    }
}

} // namespace
