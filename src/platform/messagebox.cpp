/*
 * Routes messages through one process-wide pointer: showMessage and askQuestion add an icon and
 * call whatever messageService finds, the installed service or a recording fallback. Nothing here
 * takes a lock, so calls that install a service and calls that show messages must not overlap on
 * different threads.
 */
#include "platform/messagebox.h"

namespace vt {
namespace {

// Returns a reference to the pointer itself, so setMessageService can assign through it.
MessageService *&installed()
{
    static MessageService *service = nullptr;
    return service;
}

// Without a window system nothing can be shown: the text is kept and the
// safe answer given (Cancel/No for questions).
MessageService &fallback()
{
    static RecordingMessageService service;
    return service;
}

MsgResult defaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::OkCancel: return MsgResult::Cancel;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

} // namespace

MessageService &messageService()
{
    return installed() ? *installed() : fallback();
}

MessageService *setMessageService(MessageService *service)
{
    MessageService *previous = installed();
    installed() = service;
    return previous;
}

void showMessage(std::string_view text, std::string_view caption)
{
    messageService().show(text, caption, MsgButtons::Ok, MsgIcon::Warning);
}

MsgResult askQuestion(std::string_view text, std::string_view caption, MsgButtons buttons)
{
    return messageService().show(text, caption, buttons, MsgIcon::Question);
}

MsgResult RecordingMessageService::show(std::string_view text, std::string_view caption, MsgButtons buttons, MsgIcon)
{
    m_shown.push_back({std::string(text), std::string(caption), buttons});
    // Scripted answers are used up front to back and are not checked against `buttons`. After
    // script({Yes, Yes}) a third YesNo question finds the list empty and gets No from
    // defaultAnswer.
    if (!m_answers.empty()) {
        const MsgResult r = m_answers.front();
        m_answers.erase(m_answers.begin());
        return r;
    }
    return defaultAnswer(buttons);
}

std::vector<std::string> RecordingMessageService::texts() const
{
    std::vector<std::string> out;
    for (const auto &s : m_shown)
        out.push_back(s.text);
    return out;
}

} // namespace vt
