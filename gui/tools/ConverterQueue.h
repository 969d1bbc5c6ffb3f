#pragma once

#include "gui/core/UiDispatcher.h"
#include "gui/tools/GuardedPoster.h"
#include "gui/tools/VelinRenewInterfaces.h"
#include "importers/framework/converter/ConverterInterfaces.h"

#include <deque>
#include <mutex>
#include <string>

namespace Application_Velmar {

// One message of a converter.
struct SConverterMessage {
    int level = 0;
    std::string text;
};

// What a converter dialog does with the queue's posts, on the user-interface thread.
class IConverterQueueTarget {
public:
    virtual ~IConverterQueueTarget() = default;
    // The latest progress, to show.
    virtual void OnProgressPosted(float percent) = 0;
    // One queued message, in arrival order, for the output panel.
    virtual void OnMessagePosted(const SConverterMessage& message) = 0;
};

// The sink of a converter dialog (import, export, version update): keeps the latest progress
// and queues the messages on the receiver thread, with at most one progress post and one
// messages post pending at a time, however fast the child writes. A post clears its flag
// before it reads, so nothing that arrives meanwhile is lost. Posts still pending when the
// queue is destroyed do nothing; the process object feeding it must go first.
class CConverterQueue : public Communication_Interfaces::IConverterNotification,
                        public Communication_Interfaces::IVelinRenewNotification {
public:
    // Without a dispatcher or a target nothing is posted.
    CConverterQueue(Outils_Application::IUiDispatcher* dispatcher, IConverterQueueTarget* target);
    CConverterQueue(const CConverterQueue&) = delete;
    CConverterQueue& operator=(const CConverterQueue&) = delete;

    void OnProgress(float percent) override;
    void OnMessage(int level, const char* text) override;

    float GetLatestProgress() const;
    // The exporter dialog sets 0 at the end of a run.
    void SetLatestProgress(float percent);
    // Hands every queued message to the target now, in order (at the end of a run, so that
    // none waits for a post the ended dialog would no longer see).
    void DeliverPending();

private:
    void ProgressPosted();
    void MessagesPosted();

    IConverterQueueTarget* m_target;
    CGuardedPoster m_poster;
    // First lock: the latest progress and the queue.
    mutable std::mutex m_dataMutex;
    float m_latestProgress = 0.0f;
    std::deque<SConverterMessage> m_messages;
    // Second lock: the two posting flags.
    std::mutex m_flagMutex;
    bool m_progressPosted = false;
    bool m_messagesPosted = false;
};

} // namespace Application_Velmar
