// The sinks between a child's receiver thread and the user-interface thread.

#include "RecordingTargets.h"

#include "testsupport/gui/ManualDispatcher.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace Application_Velmar;
using faketest::DialogTarget;
using faketest::FrameTarget;

// Notifications from the worker thread are only queued. Nothing reaches the target until the
// dispatcher is pumped on the test thread, which plays the user-interface thread.
TEST(KalfusReceiver, OnePostPerNotificationOnTheUserInterfaceThread)
{
    testsupport::ManualDispatcher dispatcher;
    FrameTarget target;
    CKalfusReceiver receiver(&dispatcher, &target);
    target.receiver = &receiver;
    std::thread engine([&] {
        receiver.OnProgress(10.0f);
        receiver.OnMessage(0, 1, "first");
        receiver.OnProgress(20.0f);
        receiver.OnMessage(3, 7, "odd level");
        receiver.OnMessage(2, 9, "failed");
    });
    engine.join();
    EXPECT_TRUE(target.output.empty());
    // Five notifications give five posts, one for each, with none merged.
    EXPECT_EQ(dispatcher.Pump(), 5u);
    // Each progress post reads the latest value.
    EXPECT_EQ(target.progress, (std::vector<float>{20.0f, 20.0f}));
    EXPECT_EQ(target.output,
              (std::vector<std::string>{"INFO : first #1", "????? : odd level #7", "ERROR : failed #9"}));
    int level, code;
    std::string text;
    // The pumped handlers have already drained the message queue, so nothing is left to pop.
    EXPECT_FALSE(receiver.PopMessage(level, code, text));
}

TEST(KalfusReceiver, NoTargetNoPostAndLatePostsAfterDestructionDoNothing)
{
    testsupport::ManualDispatcher dispatcher;
    {
        // Without a target, the receiver posts nothing but still keeps messages for PopMessage.
        CKalfusReceiver alone(&dispatcher, nullptr);
        alone.OnProgress(5.0f);
        alone.OnMessage(0, 0, "kept");
        EXPECT_EQ(dispatcher.Posted(), 0u);
        int level, code;
        std::string text;
        EXPECT_TRUE(alone.PopMessage(level, code, text));
        EXPECT_EQ(text, "kept");
    }
    FrameTarget target;
    {
        CKalfusReceiver receiver(&dispatcher, &target);
        target.receiver = &receiver;
        receiver.OnMessage(1, 2, "late");
    }
    // The post queued before the receiver was destroyed still runs, but it delivers nothing to the
    // target.
    EXPECT_EQ(dispatcher.Pump(), 1u);
    EXPECT_TRUE(target.output.empty());
}

// A burst keeps one progress post and one messages post pending, and loses nothing.
TEST(ConverterQueue, BurstsCollapseIntoOnePendingPostOfEachKind)
{
    testsupport::ManualDispatcher dispatcher;
    DialogTarget target;
    CConverterQueue queue(&dispatcher, &target);
    std::thread child([&] {
        for (int i = 1; i <= 10000; ++i)
            queue.OnProgress(static_cast<float>(i) / 100.0f);
        for (int i = 0; i < 3; ++i)
            queue.OnMessage(i, ("m" + std::to_string(i)).c_str());
    });
    child.join();
    // Pending counts posts not yet pumped. The 10000 progress values end at 10000 / 100 = 100, and
    // only that last value is delivered. The three messages all come out in order.
    EXPECT_EQ(dispatcher.Pending(), 2u);
    dispatcher.Pump();
    EXPECT_EQ(target.progress, (std::vector<float>{100.0f}));
    // Converter levels 0, 1 and 2 print as INFO, WARNING and ERROR, with no code suffix.
    EXPECT_EQ(target.output, (std::vector<std::string>{"INFO : m0", "WARNING : m1", "ERROR : m2"}));
    // Once handled, the next notification posts again.
    queue.OnProgress(1.0f);
    queue.OnMessage(1, "again");
    EXPECT_EQ(dispatcher.Pending(), 2u);
    dispatcher.Pump();
    EXPECT_EQ(target.progress.back(), 1.0f);
    EXPECT_EQ(target.output.back(), "WARNING : again");
}

// A message queued while its post runs is not lost: the flag is cleared before reading.
TEST(ConverterQueue, MessageArrivingDuringTheHandlerIsNotLost)
{
    testsupport::ManualDispatcher dispatcher;
    struct Reentrant : DialogTarget {
        CConverterQueue* queue = nullptr;
        void OnMessagePosted(const SConverterMessage& message) override
        {
            DialogTarget::OnMessagePosted(message);
            // Only "first" queues another message, which keeps the handler from looping. "second"
            // must still be delivered within the single Pump call.
            if (message.text == "first")
                queue->OnMessage(0, "second");
        }
    } target;
    CConverterQueue queue(&dispatcher, &target);
    target.queue = &queue;
    queue.OnMessage(0, "first");
    dispatcher.Pump();
    EXPECT_EQ(target.output, (std::vector<std::string>{"INFO : first", "INFO : second"}));
}

TEST(ConverterQueue, ServesEveryConverterSinkAndOutlivesNoPost)
{
    testsupport::ManualDispatcher dispatcher;
    DialogTarget target;
    {
        CConverterQueue queue(&dispatcher, &target);
        // The one queue object serves through both notification interfaces, and each reference
        // reaches the same state.
        Communication_Interfaces::IVelinRenewNotification& renew = queue;
        Communication_Interfaces::IConverterNotification& converter = queue;
        renew.OnProgress(30.0f);
        converter.OnMessage(7, "odd");
        EXPECT_EQ(queue.GetLatestProgress(), 30.0f);
        // The stored latest progress can be read and reset directly through the queue.
        queue.SetLatestProgress(0.0f);
        EXPECT_EQ(queue.GetLatestProgress(), 0.0f);
    }
    // The queue is destroyed before the pump, so its pending posts deliver nothing to the target.
    dispatcher.Pump();
    EXPECT_TRUE(target.progress.empty());
    EXPECT_TRUE(target.output.empty());
    EXPECT_EQ(FormatOutputLine(7, "odd"), "????? : odd");
}

} // namespace
