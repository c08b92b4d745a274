// Walking the fixed-size records of a file's bytes: every whole record with
// the offset it starts at; a trailing partial record is not visited.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vt {

struct RecordAt {
    std::size_t offset = 0;
    std::string_view bytes; // exactly the record size

    const char *data() const { return bytes.data(); }
};

class RecordRange {
public:
    RecordRange(std::string_view bytes, std::size_t recordSize)
        : m_bytes(bytes.substr(0, recordSize == 0 ? 0 : bytes.size() - bytes.size() % recordSize)),
          m_size(recordSize == 0 ? 1 : recordSize)
    {
    }

    class iterator {
    public:
        using value_type = RecordAt;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(std::string_view bytes, std::size_t size, std::size_t off) : m_bytes(bytes), m_size(size), m_off(off)
        {
        }
        RecordAt operator*() const { return RecordAt{m_off, m_bytes.substr(m_off, m_size)}; }
        iterator &operator++()
        {
            m_off += m_size;
            return *this;
        }
        iterator operator++(int)
        {
            auto old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator &o) const { return m_off == o.m_off; }

    private:
        std::string_view m_bytes;
        std::size_t m_size = 1;
        std::size_t m_off = 0;
    };

    iterator begin() const { return iterator(m_bytes, m_size, 0); }
    iterator end() const { return iterator(m_bytes, m_size, m_bytes.size()); }
    std::size_t count() const { return m_bytes.size() / m_size; }

private:
    std::string_view m_bytes;
    std::size_t m_size;
};

// for (const RecordAt r : recordsOf(bytes, Record::kSize)) ...
inline RecordRange recordsOf(std::string_view bytes, std::size_t recordSize)
{
    return RecordRange(bytes, recordSize);
}

} // namespace vt
