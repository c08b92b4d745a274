/*
 * Pins down the exact JSON text that the command line tool's helpers produce, first for single
 * quoted strings and then for nested values built by chained calls.
 */
#include <gtest/gtest.h>

#include "cli/json.h"

namespace vt {
namespace {

TEST(Json, StringsAreEscaped)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The NUL case passes its length, since a plain literal would end at the NUL. DEL (0x7F) is
    // escaped like the control characters below 0x20, while a slash stays as it is.
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir", R"("C:\\dir")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"Caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac", "\"Caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac\""}, // UTF-8 as it is
        {"</script>", R"("</script>")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonQuoted(c.in), c.out) << c.out;
}

TEST(Json, NestedValuesGetTheirCommas)
{
    JsonWriter w;
    w.beginObject().key("a").number(-3).key("list").beginArray();
    w.beginObject().key("t").null().endObject();
    w.beginObject().key("ok").boolean(true).key("s").string("x").endObject();
    // An empty array as the last element needs a comma before it but none inside.
    w.beginArray().endArray();
    w.endArray().key("z").boolean(false).endObject();
    EXPECT_EQ(w.text(), R"({"a":-3,"list":[{"t":null},{"ok":true,"s":"x"},[]],"z":false})");

    JsonWriter empty;
    empty.beginArray().endArray();
    EXPECT_EQ(empty.text(), "[]");
}

} // namespace
} // namespace vt
