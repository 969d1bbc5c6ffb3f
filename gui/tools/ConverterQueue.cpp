/*
 * Collects a converter's progress and messages on the receiver thread and replays them on the
 * user-interface thread: OnProgress and OnMessage store the data under m_dataMutex, then post
 * ProgressPosted or MessagesPosted only when no such post is already waiting, tracked under
 * m_flagMutex. The two mutexes are each taken alone here, never nested.
 */
#include "gui/tools/ConverterQueue.h"

#include "platform/Thread.h"

namespace Application_Velmar {

CConverterQueue::CConverterQueue(Outils_Application::IUiDispatcher* dispatcher, IConverterQueueTarget* target)
    : m_target(target), m_poster(dispatcher)
{
}

void CConverterQueue::OnProgress(float percent)
{
    {
        std::lock_guard lock(m_dataMutex);
        m_latestProgress = percent;
    }
    if (!m_poster.CanPost() || m_target == nullptr)
        return;
    {
        std::lock_guard lock(m_flagMutex);
        if (m_progressPosted)
            return;
        m_progressPosted = true;
    }
    m_poster.Post([this]() { ProgressPosted(); });
    platform::YieldThread();
}

void CConverterQueue::OnMessage(int level, const char* text)
{
    {
        std::lock_guard lock(m_dataMutex);
        m_messages.push_back({level, text != nullptr ? text : ""});
    }
    // The message stays queued even when nothing can be posted, for DeliverPending to hand over.
    if (!m_poster.CanPost() || m_target == nullptr)
        return;
    {
        std::lock_guard lock(m_flagMutex);
        if (m_messagesPosted)
            return;
        m_messagesPosted = true;
    }
    m_poster.Post([this]() { MessagesPosted(); });
    platform::YieldThread();
}

float CConverterQueue::GetLatestProgress() const
{
    std::lock_guard lock(m_dataMutex);
    return m_latestProgress;
}

void CConverterQueue::SetLatestProgress(float percent)
{
    std::lock_guard lock(m_dataMutex);
    m_latestProgress = percent;
}

void CConverterQueue::DeliverPending()
{
    if (m_target != nullptr)
        MessagesPosted();
}

void CConverterQueue::ProgressPosted()
{
    {
        std::lock_guard lock(m_flagMutex);
        m_progressPosted = false;
    }
    m_target->OnProgressPosted(GetLatestProgress());
}

void CConverterQueue::MessagesPosted()
{
    {
        std::lock_guard lock(m_flagMutex);
        // Cleared before draining, so a message queued during the loop is either taken by it or
        // sets a new post; a post whose messages were drained early finds the queue empty and does
        // nothing.
        m_messagesPosted = false;
    }
    for (;;) {
        SConverterMessage message;
        {
            std::lock_guard lock(m_dataMutex);
            if (m_messages.empty())
                return;
            message = std::move(m_messages.front());
            m_messages.pop_front();
        }
        m_target->OnMessagePosted(message);
    }
}

} // namespace Application_Velmar
