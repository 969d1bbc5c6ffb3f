/*
 * Checks how CInteractorView routes events to its interactor. A recording interactor writes each
 * call into a shared log and either leaves the view's handled flag set or clears it. A counting
 * view tallies the events that reach its own Qt handlers, so each test can see which path an event
 * took. Further tests cover the order of activation when interactors are swapped, the cursor
 * interactor, the way mouse capture ends, the leave event and a view destroyed while it holds the
 * grab.
 */
#include "gui/viewing/plot/widgets/CursorInteractor.h"
#include "gui/viewing/plot/widgets/InteractorView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <sstream>
#include <string>
#include <vector>

using namespace Outils_Application;

namespace {

// Buttons and modifiers are logged as integers, followed by the point. A left press with Shift at
// (12, 34) gives "1/" then Shift's value, then " (12,34)".
std::string Describe(SMouseFlags flags, const QPoint& point)
{
    std::ostringstream out;
    out << flags.buttons.toInt() << '/' << flags.modifiers.toInt() << " (" << point.x() << ',' << point.y() << ')';
    return out.str();
}

// Writes each call into a shared log; handles every event or none.
class RecordingInteractor : public CInteractor {
public:
    // With `handles` false, every call hands the event on to the view's default path.
    RecordingInteractor(std::string name, std::vector<std::string>& log, bool handles)
        : m_name(std::move(name)), m_log(log), m_handles(handles)
    {
    }

    void Activate() override { Log("activate"); }
    void Deactivate() override { Log("deactivate"); }
    void OnKeyDown(int key, int repeat, Qt::KeyboardModifiers modifiers, bool& handled) override
    {
        Log("key down " + std::to_string(key) + ' ' + std::to_string(repeat) + ' ' +
            std::to_string(modifiers.toInt()));
        Pass(handled);
    }
    void OnKeyUp(int key, int repeat, Qt::KeyboardModifiers modifiers, bool& handled) override
    {
        Log("key up " + std::to_string(key));
        Pass(handled);
    }
    void OnLButtonDown(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("L down", f, p, handled); }
    void OnLButtonUp(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("L up", f, p, handled); }
    void OnLButtonDblClk(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("L dbl", f, p, handled); }
    void OnMButtonDown(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("M down", f, p, handled); }
    void OnMButtonUp(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("M up", f, p, handled); }
    void OnMButtonDblClk(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("M dbl", f, p, handled); }
    void OnRButtonDown(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("R down", f, p, handled); }
    void OnRButtonUp(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("R up", f, p, handled); }
    void OnRButtonDblClk(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("R dbl", f, p, handled); }
    void OnMouseMove(SMouseFlags f, const QPoint& p, bool& handled) override { Mouse("move", f, p, handled); }
    bool OnMouseWheel(SMouseFlags f, std::int16_t delta, const QPoint& p, bool& handled) override
    {
        Mouse("wheel " + std::to_string(delta), f, p, handled);
        // The view turns this value into the wheel event's acceptance, which the wheel test
        // checks.
        return wheelResult;
    }
    bool OnSetCursor(QWidget*, E_cursorHit hit, QEvent::Type event, bool& handled) override
    {
        Log("cursor " + std::to_string(static_cast<int>(hit)) + ' ' + std::to_string(static_cast<int>(event)));
        Pass(handled);
        // The cursor request is always answered true, whatever `handles` says.
        return true;
    }
    void OnCaptureChanged(QWidget* newOwner, bool& handled) override
    {
        Log(std::string("capture changed ") + (newOwner != nullptr ? "to a window" : "to none"));
        Pass(handled);
    }
    void OnMouseLeave(bool& handled) override
    {
        Log("leave");
        Pass(handled);
    }

    // Public so that a test can change the answer between two wheel events.
    bool wheelResult = true;

private:
    void Log(const std::string& text) { m_log.push_back(m_name + ' ' + text); }
    void Mouse(const std::string& what, SMouseFlags f, const QPoint& p, bool& handled)
    {
        Log(what + ' ' + Describe(f, p));
        Pass(handled);
    }
    // Leaves `handled` as the view set it (true), or passes the event on as the base does.
    void Pass(bool& handled)
    {
        // When handles is true, nothing is written, so the view's own value is kept.
        if (!m_handles)
            handled = false;
    }

    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_handles;
};

// Counts the events that reach the view's own handlers (the default path).
class CountingView : public CInteractorView {
public:
    // Dropping the interactor here runs its Deactivate while the view is still whole. The test
    // interactors are declared before the view, so they are destroyed after it.
    ~CountingView() override { SetInteractor(nullptr); }

    int defaults = 0;

protected:
    // Each override stands in for the default path: one count for every event that reaches it.
    void mousePressEvent(QMouseEvent*) override { ++defaults; }
    void mouseReleaseEvent(QMouseEvent*) override { ++defaults; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++defaults; }
    void mouseMoveEvent(QMouseEvent*) override { ++defaults; }
    void wheelEvent(QWheelEvent*) override { ++defaults; }
    void keyPressEvent(QKeyEvent*) override { ++defaults; }
    void keyReleaseEvent(QKeyEvent*) override { ++defaults; }
};

// The event is taken as an rvalue so that a temporary can be passed. sendEvent delivers it
// synchronously, so it lives long enough.
void Send(QObject* target, QEvent&& event) { QCoreApplication::sendEvent(target, &event); }

// Every routed kind of event once: three buttons down, up and double-clicked, a move, a wheel
// notch, a key pressed and released.
void SendEveryEvent(CInteractorView& view)
{
    QWidget* viewport = view.viewport();
    // Mouse events go to the viewport, where the view receives them, and key events go to the view
    // itself.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        Send(viewport, QMouseEvent(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(112, 134), button, button,
                                   Qt::ShiftModifier));
        Send(viewport, QMouseEvent(QEvent::MouseButtonRelease, QPointF(12, 34), QPointF(112, 134), button,
                                   Qt::NoButton, Qt::NoModifier));
        Send(viewport, QMouseEvent(QEvent::MouseButtonDblClick, QPointF(12, 34), QPointF(112, 134), button, button,
                                   Qt::NoModifier));
    }
    Send(viewport, QMouseEvent(QEvent::MouseMove, QPointF(5, 6), QPointF(105, 106), Qt::NoButton, Qt::NoButton,
                               Qt::NoModifier));
    // One notch toward the user: an angle delta of -120, which the interactor receives as -120.
    Send(viewport, QWheelEvent(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::ControlModifier, Qt::NoScrollPhase, false));
    // A repeat count of 1 is logged as the key's second number.
    Send(&view, QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, QString(), false, 1));
    Send(&view, QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
}

// 3 buttons x (press, release, double-click) + 1 move + 1 wheel + 2 keys = 13. The cursor requests
// are not counted because no handler here receives them.
constexpr int kDefaultPathEvents = 3 * 3 + 1 + 1 + 2;

} // namespace

TEST(InteractorViewTest, WithoutInteractorEveryEventTakesTheDefaultPath)
{
    CountingView view;
    SendEveryEvent(view);
    EXPECT_EQ(view.defaults, kDefaultPathEvents);
    bool result = false;
    // Without an interactor, each Route call returns false to say that nothing took the event.
    EXPECT_FALSE(view.RouteCaptureChanged(nullptr));
    EXPECT_FALSE(view.RouteMouseLeave());
    EXPECT_FALSE(view.RouteSetCursor(view.viewport(), E_cursorHit::Client, QEvent::MouseMove, result));
    EXPECT_FALSE(view.RouteMouseWheel({}, 120, QPoint(), result));
}

TEST(InteractorViewTest, HandledEventsSkipTheDefaultPathAndUnhandledOnesTakeIt)
{
    std::vector<std::string> log;
    RecordingInteractor handling("A", log, true);
    RecordingInteractor passing("B", log, false);
    CountingView view; // gives up its interactor before they go
    view.SetInteractor(&handling);
    // Clearing the log drops the "activate" entry left by SetInteractor.
    log.clear();
    SendEveryEvent(view);
    EXPECT_EQ(view.defaults, 0);
    // Modifiers are compared as integers, in the same form Describe writes them.
    const std::string shift = std::to_string(Qt::ShiftModifier);
    const std::string control = std::to_string(Qt::ControlModifier);
    // Cursor lines give the hit value and the QEvent type: 2 for a press, 5 for a move. A release
    // logs buttons 0 because no button is still down after it.
    const std::vector<std::string> expected{
        "A cursor 0 2", // the cursor is asked for before a button goes down
        "A L down 1/" + shift + " (12,34)",
        "A L up 0/0 (12,34)",
        "A L dbl 1/0 (12,34)",
        "A cursor 0 2",
        "A M down 4/" + shift + " (12,34)",
        "A M up 0/0 (12,34)",
        "A M dbl 4/0 (12,34)",
        "A cursor 0 2",
        "A R down 2/" + shift + " (12,34)",
        "A R up 0/0 (12,34)",
        "A R dbl 2/0 (12,34)",
        "A cursor 0 5", // and before a move
        "A move 0/0 (5,6)",
        "A wheel -120 0/" + control + " (105,106)", // the screen point
        "A key down " + std::to_string(Qt::Key_Left) + " 1 " + control,
        "A key up " + std::to_string(Qt::Key_Left),
    };
    EXPECT_EQ(log, expected);

    // A passing interactor still sees every call, the same count as before, yet all 13 events also
    // take the default path.
    view.SetInteractor(&passing);
    log.clear();
    SendEveryEvent(view);
    EXPECT_EQ(view.defaults, kDefaultPathEvents);
    EXPECT_EQ(log.size(), expected.size());
}

TEST(InteractorViewTest, WheelAnswersWithTheInteractorResultWhenHandled)
{
    std::vector<std::string> log;
    RecordingInteractor interactor("A", log, true);
    CountingView view;
    view.SetInteractor(&interactor);
    // The event is first ignored, so its final acceptance can only come from the view applying the
    // interactor's answer.
    for (const bool answer : {true, false}) {
        interactor.wheelResult = answer;
        QWheelEvent wheel(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.ignore();
        QCoreApplication::sendEvent(view.viewport(), &wheel);
        EXPECT_EQ(wheel.isAccepted(), answer);
        // Starting from the opposite value shows that RouteMouseWheel actually wrote the result.
        bool result = !answer;
        EXPECT_TRUE(view.RouteMouseWheel({}, 120, QPoint(), result));
        EXPECT_EQ(result, answer);
    }
    // Both answers mean "handled", so no wheel reaches the default path.
    EXPECT_EQ(view.defaults, 0);
}

TEST(InteractorViewTest, SetInteractorDeactivatesTheOldOneBeforeActivatingTheNewOne)
{
    std::vector<std::string> log;
    RecordingInteractor first("A", log, true);
    RecordingInteractor second("B", log, true);
    CountingView view;
    view.SetInteractor(&first);
    view.SetInteractor(&second);
    EXPECT_EQ(view.GetInteractor(), &second);
    view.SetInteractor(nullptr);
    // Each swap deactivates the old interactor before the new one is activated, and clearing the
    // interactor deactivates the last one.
    EXPECT_EQ(log, (std::vector<std::string>{"A activate", "A deactivate", "B activate", "B deactivate"}));
    EXPECT_EQ(view.GetInteractor(), nullptr);
}

TEST(InteractorViewTest, CursorInteractorShowsItsCursorOverTheClientAreaOnly)
{
    CountingView view;
    QWidget* viewport = view.viewport();
    CCursorInteractor cross(&view, QCursor(Qt::CrossCursor));
    view.SetInteractor(&cross);
    // Entering the viewport makes the cursor interactor set its cross cursor.
    Send(viewport, QEnterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(105, 105)));
    EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);

    // Elsewhere the interactor still takes the request, so the window keeps its cursor.
    viewport->setCursor(Qt::WaitCursor);
    bool result = false;
    EXPECT_TRUE(view.RouteSetCursor(viewport, E_cursorHit::NonClient, QEvent::MouseMove, result));
    EXPECT_TRUE(result);
    EXPECT_EQ(viewport->cursor().shape(), Qt::WaitCursor);

    // Without interactor the window goes back to its default cursor.
    view.SetInteractor(nullptr);
    Send(viewport, QMouseEvent(QEvent::MouseMove, QPointF(5, 6), QPointF(105, 106), Qt::NoButton, Qt::NoButton,
                               Qt::NoModifier));
    // Once the move is routed with no interactor, the widget's own cursor is unset, so the
    // attribute is clear.
    EXPECT_FALSE(viewport->testAttribute(Qt::WA_SetCursor));
}

TEST(InteractorViewTest, CaptureEndsWithReleaseFocusLossDeactivationOrAnotherCapture)
{
    std::vector<std::string> log;
    RecordingInteractor interactor("A", log, true);
    RecordingInteractor otherInteractor("B", log, true);
    CountingView view;
    CountingView other;
    view.SetInteractor(&interactor);
    other.SetInteractor(&otherInteractor);
    log.clear();

    // Only the release produces a log entry: the second SetCapture and the second ReleaseCapture
    // change nothing and report nothing.
    view.SetCapture();
    EXPECT_TRUE(view.HasCapture());
    EXPECT_EQ(QWidget::mouseGrabber(), view.viewport());
    view.SetCapture(); // already held: no change
    view.ReleaseCapture();
    EXPECT_FALSE(view.HasCapture());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    view.ReleaseCapture(); // not held: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"A capture changed to none"}));

    log.clear();
    view.SetCapture();
    // Losing focus ends the capture and reports "to none", and so does deactivating the window.
    Send(&view, QFocusEvent(QEvent::FocusOut, Qt::ActiveWindowFocusReason));
    EXPECT_FALSE(view.HasCapture());
    view.SetCapture();
    Send(&view, QEvent(QEvent::WindowDeactivate));
    EXPECT_FALSE(view.HasCapture());
    // Without capture, losing focus adds no log entry.
    Send(&view, QFocusEvent(QEvent::FocusOut, Qt::ActiveWindowFocusReason)); // not captured: nothing
    view.SetCapture();
    // Another view taking the grab ends this view's capture and reports a window as the new owner.
    // The log shows no entry from the other view's interactor.
    other.SetCapture();
    EXPECT_FALSE(view.HasCapture());
    EXPECT_TRUE(other.HasCapture());
    EXPECT_EQ(QWidget::mouseGrabber(), other.viewport());
    EXPECT_EQ(log, (std::vector<std::string>{"A capture changed to none", "A capture changed to none",
                                             "A capture changed to a window"}));
    other.ReleaseCapture();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(InteractorViewTest, MouseLeaveReachesTheInteractor)
{
    std::vector<std::string> log;
    RecordingInteractor interactor("A", log, true);
    CountingView view;
    view.SetInteractor(&interactor);
    log.clear();
    // A Leave event sent to the viewport reaches the interactor as one OnMouseLeave call.
    Send(view.viewport(), QEvent(QEvent::Leave));
    EXPECT_EQ(log, (std::vector<std::string>{"A leave"}));
}

TEST(InteractorViewTest, ViewDestroyedWhileCapturingReleasesTheGrab)
{
    {
        CountingView view;
        view.SetCapture();
        EXPECT_NE(QWidget::mouseGrabber(), nullptr);
    }
    // The grab ends with the view that held it.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    CountingView next;
    // A new capture succeeds, so no pointer to the destroyed view is told about it.
    next.SetCapture(); // no stale view to tell
    EXPECT_TRUE(next.HasCapture());
    next.ReleaseCapture();
}
