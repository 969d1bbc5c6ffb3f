#pragma once

#include "engine/interfaces/IKalfusNotification.h"
#include "gui/core/UiDispatcher.h"
#include "gui/tools/GuardedPoster.h"

#include <deque>
#include <mutex>
#include <string>

namespace Application_Velmar {

// What the main frame does with the engine's notifications, on the user-interface thread.
class IKalfusReceiverTarget {
public:
    virtual ~IKalfusReceiverTarget() = default;
    // The latest progress changed: read it with CKalfusReceiver::GetLatestProgress.
    virtual void OnKalfusProgressPosted() = 0;
    // One message was queued: take it with CKalfusReceiver::PopMessage.
    virtual void OnKalfusMessagePosted() = 0;
};

// The engine's sink: keeps the latest progress and queues the messages, and posts one call
// to the target per notification. Called on the engine's receiver thread; the target's calls
// run on the user-interface thread. Posts still pending when the receiver is destroyed do
// nothing.
class CKalfusReceiver : public Communication_Interfaces::IKalfusNotification {
public:
    // Without a dispatcher or a target nothing is posted.
    CKalfusReceiver(Outils_Application::IUiDispatcher* dispatcher, IKalfusReceiverTarget* target);
    CKalfusReceiver(const CKalfusReceiver&) = delete;
    CKalfusReceiver& operator=(const CKalfusReceiver&) = delete;

    void OnProgress(float percent) override;
    void OnMessage(int level, int code, const std::string& text) override;

    // Takes the oldest queued message; false when the queue is empty.
    bool PopMessage(int& level, int& code, std::string& text);
    float GetLatestProgress() const;

private:
    struct SMessage {
        int level;
        int code;
        std::string text;
    };
    void Post(void (IKalfusReceiverTarget::*handler)());

    IKalfusReceiverTarget* m_target;
    CGuardedPoster m_poster;
    mutable std::mutex m_mutex;
    float m_latestProgress = 0.0f;
    std::deque<SMessage> m_messages;
};

} // namespace Application_Velmar
