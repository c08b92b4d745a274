#pragma once

// A small writer for the one JSON document a command prints. Texts must be
// UTF-8 already (the command converts the stored Windows-1252 bytes first).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The text as a JSON string, quotes included: '"', '\' and every control
// character are escaped.
std::string jsonQuoted(std::string_view utf8);

class JsonWriter {
public:
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &beginObject();
    JsonWriter &endObject();
    // The name of the next member of an object.
    JsonWriter &key(std::string_view name);

    JsonWriter &string(std::string_view utf8);
    JsonWriter &number(std::int64_t v);
    JsonWriter &boolean(bool v);
    JsonWriter &null();

    const std::string &text() const { return m_out; }

private:
    // Puts the comma before a value or key that follows another one.
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string m_out;
    std::vector<bool> m_hasItems; // one per open array or object
    bool m_afterKey = false;
};

} // namespace vt
