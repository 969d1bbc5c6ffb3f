/*
 * Hands engine notifications from the receiver thread to the user-interface thread: each
 * notification stores its data under the mutex, then posts a bare handler call through the guarded
 * poster, and the target fetches the data with GetLatestProgress or PopMessage when the call runs.
 */
#include "gui/tools/KalfusReceiver.h"

namespace Application_Velmar {

CKalfusReceiver::CKalfusReceiver(Outils_Application::IUiDispatcher* dispatcher, IKalfusReceiverTarget* target)
    : m_target(target), m_poster(dispatcher)
{
}

void CKalfusReceiver::OnProgress(float percent)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the latest value is kept, so several queued progress calls may all read the same
        // newest value.
        m_latestProgress = percent;
    }
    // Posting after the lock scope ends keeps the mutex free while the dispatcher is called.
    Post(&IKalfusReceiverTarget::OnKalfusProgressPosted);
}

void CKalfusReceiver::OnMessage(int level, int code, const std::string& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({level, code, text});
    }
    Post(&IKalfusReceiverTarget::OnKalfusMessagePosted);
}

bool CKalfusReceiver::PopMessage(int& level, int& code, std::string& text)
{
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return false;
    SMessage& front = m_messages.front();
    level = front.level;
    code = front.code;
    // The text is moved out before pop_front discards the entry.
    text = std::move(front.text);
    m_messages.pop_front();
    return true;
}

float CKalfusReceiver::GetLatestProgress() const
{
    std::lock_guard lock(m_mutex);
    return m_latestProgress;
}

void CKalfusReceiver::Post(void (IKalfusReceiverTarget::*handler)())
{
    if (m_target != nullptr)
        m_poster.Post([target = m_target, handler]() { (target->*handler)(); });
}

} // namespace Application_Velmar
