// The value inspector reads the bytes at the cursor in both byte orders, signed, unsigned and as
// floats, across ranges that touch; a value whose bytes run into a gap or past the image's end
// reads "none". In the window it follows the bytes view's cursor.
#include "bytes_window.h"
#include "value_inspector.h"

namespace {

// 0x100: 00 00 80 3F 01 02 03 04, touching 0x108: FE FF, then a gap; 0x200: 3F F0 00 00 00 00 00
// 00.
MemoryImage Known() {
    MemoryImage image;
    const uint8_t first[] = {0x00, 0x00, 0x80, 0x3F, 0x01, 0x02, 0x03, 0x04};
    const uint8_t touching[] = {0xFE, 0xFF};
    const uint8_t dbl[] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    image.Write(0x100, first, sizeof first, OverlapPolicy::Error);
    image.Write(ImageRange{0x108, ImageBytes(touching, touching + 2)}, OverlapPolicy::Error);
    image.Write(0x200, dbl, sizeof dbl, OverlapPolicy::Error);
    return image;
}

// The model's row named `type`: its little- and big-endian texts.
std::pair<QString, QString> Values(const ValueModel& model, const char* type) {
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, ValueModel::Type).data().toString() == QLatin1String(type))
            return {model.index(row, ValueModel::LittleEndian).data().toString(),
                    model.index(row, ValueModel::BigEndian).data().toString()};
    }
    ADD_FAILURE() << type;
    return {};
}

} // namespace

TEST(ValueInspector, ReadsKnownBytesInBothOrders) {
    struct Case {
        std::optional<uint64_t> address;
        const char* type;
        const char* little;
        const char* big;
    };
    const Case cases[] = {
        {0x100, "8-bit unsigned", "0", "0"},
        {0x102, "8-bit unsigned", "128", "128"},
        {0x102, "8-bit signed", "-128", "-128"},
        {0x100, "32-bit unsigned", "1065353216", "32831"},
        {0x100, "float32", "1", "4.60060299e-41"},
        {0x108, "16-bit unsigned", "65534", "65279"},
        {0x108, "16-bit signed", "-2", "-257"},
        {0x106, "32-bit unsigned", "4294837251", "50659071"}, // across the touching ranges
        {0x106, "32-bit signed", "-130045", "50659071"},
        {0x100, "64-bit unsigned", "289077005465419776", "141008088204036"},
        {0x109, "8-bit unsigned", "255", "255"},
        {0x109, "16-bit unsigned", "none", "none"}, // runs into the gap
        {0x108, "32-bit unsigned", "none", "none"},
        {0x200, "float32", "8.61840595e-41", "1.875"},
        {0x200, "float64", "3.0386519416174186e-319", "1"},
        {0x201, "float64", "none", "none"}, // past the image's end
        {0x180, "8-bit unsigned", "none", "none"},
        {std::nullopt, "8-bit signed", "none", "none"},
    };
    const MemoryImage image = Known();
    ValueModel model;
    for (const Case& c : cases) {
        model.inspect(&image, c.address);
        const auto [little, big] = Values(model, c.type);
        const std::string name = std::string(c.type) + " at " +
                                 (c.address ? std::to_string(*c.address) : std::string("none"));
        EXPECT_EQ(little.toStdString(), c.little) << name;
        EXPECT_EQ(big.toStdString(), c.big) << name;
    }
}

TEST(ValueInspector, FollowsTheCursor) {
    BytesWindow w;
    auto* inspector = w.window.findChild<ValueInspector*>();
    ASSERT_TRUE(inspector);
    ValueModel* model = &inspector->model();
    w.Click(BytesWindow::kBase + 1); // "el"
    EXPECT_EQ(Values(*model, "16-bit unsigned").first, QStringLiteral("27749"));
    QTest::keyClick(&w.table(), Qt::Key_Right);
    EXPECT_EQ(Values(*model, "8-bit unsigned").first, QStringLiteral("108"));
    w.Click(BytesWindow::kTail + 2); // "il", then the image's end
    EXPECT_EQ(Values(*model, "16-bit unsigned").second, QStringLiteral("26988"));
    EXPECT_EQ(Values(*model, "32-bit unsigned").second, QStringLiteral("none"));
}
