#pragma once

#include "platform/messagebox.h"

namespace vt {

// Shows the program's messages in a QMessageBox (texts are Windows-1252
// bytes and are converted for display).
class QtMessageService final : public MessageService {
public:
    MsgResult show(std::string_view text, std::string_view caption, MsgButtons buttons, MsgIcon icon) override;
};

} // namespace vt
