// todo.vdb: the record layout, and when the list may be written back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "pages/todolist.h"
#include "support/testsupport.h"

namespace vt {
namespace {

TEST(TodoList, RecordsRoundTripAndTextsAreCut)
{
    test::TempDataRoot root;
    const std::vector<TodoTask> tasks = {{"Buy milk", TodoPriority::High}, {std::string(250, 'x'), TodoPriority::Low}};
    TodoLoad load = loadTodoList(root.path());
    EXPECT_EQ(load.state, TodoLoad::State::Missing);
    ASSERT_TRUE(saveTodoList(load, tasks));
    const std::string bytes = test::readFile(root.path() / kTodoFileName);
    ASSERT_EQ(bytes.size(), 2 * TodoTask::kSize);
    EXPECT_EQ(bytes.substr(4, 9), std::string("Buy milk\0", 9));
    EXPECT_EQ(bytes[204], 2);
    EXPECT_EQ(bytes[TodoTask::kSize + 4 + 199], '\0'); // 199 bytes and the end mark

    // A partial record at the end is ignored; a priority out of range reads Normal.
    std::string more = bytes + encodeTodoTask({"odd", 7}) + std::string(100, 'z');
    test::writeFile(root.path() / kTodoFileName, more);
    load = loadTodoList(root.path());
    EXPECT_EQ(load.state, TodoLoad::State::Loaded);
    ASSERT_EQ(load.tasks.size(), 3u);
    EXPECT_EQ(load.tasks[0], tasks[0]);
    EXPECT_EQ(load.tasks[1].text, std::string(199, 'x'));
    EXPECT_EQ(load.tasks[2].priority, TodoPriority::Normal);
}

TEST(TodoList, AFileThatCouldNotBeReadIsNeverReplaced)
{
    test::TempDataRoot root;
    // Something that is not a readable list under the name (here a folder;
    // a file without read permission for other users than root).
    std::filesystem::create_directories(root.path() / kTodoFileName / "inside");
    TodoLoad load = loadTodoList(root.path());
    EXPECT_EQ(load.state, TodoLoad::State::Unreadable);
    EXPECT_FALSE(saveTodoList(load, {{"new", 1}}));
    EXPECT_TRUE(std::filesystem::exists(root.path() / kTodoFileName / "inside"));

    std::filesystem::remove_all(root.path() / kTodoFileName);
    test::writeFile(root.path() / kTodoFileName, encodeTodoTask({"Keep me", 1}));
    ::chmod((root.path() / kTodoFileName).c_str(), 0);
    if (::geteuid() != 0) {
        load = loadTodoList(root.path());
        EXPECT_EQ(load.state, TodoLoad::State::Unreadable);
        EXPECT_FALSE(saveTodoList(load, {}));
    }
    ::chmod((root.path() / kTodoFileName).c_str(), 0600);
    EXPECT_EQ(loadTodoList(root.path()).tasks.size(), 1u);
}

} // namespace
} // namespace vt
