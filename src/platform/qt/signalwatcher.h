#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

namespace vt {

// Turns process signals into a Qt signal on the owning thread: the handler
// only writes the signal number into a pipe, which a socket notifier reads.
// One watcher at a time; the previous handlers come back when it goes.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~SignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace vt
