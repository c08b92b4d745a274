#pragma once

// The to-do list of the user folder (todo.vdb): 216-byte records in display
// order, the task text (Windows-1252, at most 199 bytes, zero-terminated) at
// offset 4 and the priority at offset 204; the other bytes are not used and
// are written as zeros.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt {

namespace TodoPriority {
constexpr int Low = 0;
constexpr int Normal = 1;
constexpr int High = 2;
} // namespace TodoPriority

struct TodoTask {
    static constexpr std::size_t kSize = 216;
    static constexpr std::size_t kTextWidth = 200;
    std::string text; // bytes
    int priority = TodoPriority::Normal;
    friend bool operator==(const TodoTask &, const TodoTask &) = default;
};

inline constexpr const char *kTodoFileName = "todo.vdb";

std::string encodeTodoTask(const TodoTask &task);
TodoTask decodeTodoTask(const char *in);

// What reading the list found. Only a list that was read, or a file that
// was not there, may be written back: a file that exists but cannot be read
// is left alone, so the tasks in it are never replaced by an empty list.
struct TodoLoad {
    enum class State { Loaded, Missing, Unreadable };
    State state = State::Missing;
    std::filesystem::path file; // the file read, where the list is written back
    std::vector<TodoTask> tasks;
    bool mayWrite() const { return state != State::Unreadable && !file.empty(); }
};

TodoLoad loadTodoList(const std::filesystem::path &userFolder);

// Writes the tasks to `load.file` through a temporary file and a rename;
// false (and nothing changed) when the load does not allow it or the write
// failed. A priority outside 0..2 is written as Normal.
bool saveTodoList(const TodoLoad &load, const std::vector<TodoTask> &tasks);

} // namespace vt
