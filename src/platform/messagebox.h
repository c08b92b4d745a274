#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Message boxes with the program's exact words. Core code that must ask or
// tell the user goes through this one process-wide service: the program
// installs one that shows a QMessageBox, tests one that records the text and
// answers as scripted, so nothing blocks.
enum class MsgButtons { Ok, OkCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgResult show(std::string_view text, std::string_view caption, MsgButtons buttons, MsgIcon icon) = 0;
};

// The installed service. Until one is installed, a recording service keeps
// the texts and gives the cautious answer (Ok, or Cancel/No to a question).
MessageService &messageService();
// Installs `service` (not owned; nullptr restores the default) and returns
// the previous one.
MessageService *setMessageService(MessageService *service);

// Shorthands. Texts are Windows-1252 bytes like all core text.
void showMessage(std::string_view text, std::string_view caption = "Vantorel Calendar");
MsgResult askQuestion(std::string_view text, std::string_view caption, MsgButtons buttons);

// Keeps every message it is shown and answers from a script (then a default).
class RecordingMessageService final : public MessageService {
public:
    struct Shown {
        std::string text;
        std::string caption;
        MsgButtons buttons;
    };

    MsgResult show(std::string_view text, std::string_view caption, MsgButtons buttons, MsgIcon icon) override;

    void script(std::vector<MsgResult> answers) { m_answers = std::move(answers); }
    const std::vector<Shown> &shown() const { return m_shown; }
    std::vector<std::string> texts() const;
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::vector<MsgResult> m_answers;
};

// Installs a service for the life of the object (tests).
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService *s) : m_previous(setMessageService(s)) {}
    ~ScopedMessageService() { setMessageService(m_previous); }
    ScopedMessageService(const ScopedMessageService &) = delete;
    ScopedMessageService &operator=(const ScopedMessageService &) = delete;

private:
    MessageService *m_previous;
};

} // namespace vt
