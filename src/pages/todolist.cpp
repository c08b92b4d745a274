#include "pages/todolist.h"

#include <cstring>
#include <system_error>

#include "platform/fileio.h"
#include "store/recordwalk.h"

namespace vt {

std::string encodeTodoTask(const TodoTask &task)
{
    std::string out(TodoTask::kSize, '\0');
    // At most 199 bytes, so the field always ends in a zero.
    const std::size_t n = std::min(task.text.size(), TodoTask::kTextWidth - 1);
    std::memcpy(out.data() + 4, task.text.data(), n);
    const int priority = task.priority >= TodoPriority::Low && task.priority <= TodoPriority::High
                             ? task.priority
                             : TodoPriority::Normal;
    out[204] = static_cast<char>(priority);
    return out;
}

TodoTask decodeTodoTask(const char *in)
{
    TodoTask task;
    const char *text = in + 4;
    task.text.assign(text, strnlen(text, TodoTask::kTextWidth));
    // Read as unsigned, so a stored 0xFF is 255 and falls back to Normal; as a signed char it
    // could be -1 and slip past the single upper-bound test.
    const int priority = static_cast<unsigned char>(in[204]);
    task.priority = priority <= TodoPriority::High ? priority : TodoPriority::Normal;
    return task;
}

TodoLoad loadTodoList(const std::filesystem::path &userFolder)
{
    TodoLoad load;
    if (userFolder.empty())
        return load;
    load.file = userFolder / kTodoFileName;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present: the read then
    // fails and the state becomes Unreadable, not Missing, which keeps a save from replacing the
    // link.
    if (std::filesystem::symlink_status(load.file, ec).type() == std::filesystem::file_type::not_found) {
        load.state = TodoLoad::State::Missing;
        return load;
    }
    const auto bytes = readWholeFile(load.file, std::uint64_t(64) << 20);
    if (!bytes) {
        load.state = TodoLoad::State::Unreadable;
        return load;
    }
    load.state = TodoLoad::State::Loaded;
    for (const RecordAt at : recordsOf(*bytes, TodoTask::kSize))
        load.tasks.push_back(decodeTodoTask(at.data()));
    return load;
}

bool saveTodoList(const TodoLoad &load, const std::vector<TodoTask> &tasks)
{
    if (!load.mayWrite())
        return false;
    std::string bytes;
    bytes.reserve(tasks.size() * TodoTask::kSize);
    for (const auto &task : tasks)
        bytes += encodeTodoTask(task);
    return writeFileAtomically(load.file, bytes);
}

} // namespace vt
