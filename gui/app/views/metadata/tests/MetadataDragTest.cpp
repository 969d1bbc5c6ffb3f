// Dragging a definition from the tree onto the drop targets: the controller fed with points,
// and the tree's own mouse handling under its grab.
#include "gui/app/views/metadata/MetadataArtwork.h"
#include "gui/app/views/metadata/MetadataDropTarget.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "MetadataProject.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace metadatatest;
using Metier_Velmar_DataModel::CVlmFieldDef;
using E_cursor = CVlmMetadataDrag::E_cursor;

namespace {

// A target that records what it is asked and accepts when told to.
class CFakeTarget final : public QWidget, public IVlmViewMetadataDropTarget {
public:
    // Sized so that the points the tests aim at inside a target, such as (30, 40) and (50, 60),
    // fall within it whatever the layout gives the window.
    explicit CFakeTarget(bool accepting, QWidget* parent = nullptr) : QWidget(parent), accept(accepting)
    {
        setMinimumSize(120, 120);
    }
    // Logs the call with its client point and definition, then answers with the fixed flag, so one
    // instance either accepts or refuses for the whole test.
    bool CanDrop(const QPoint& point, CVlmFieldDef* definition) override
    {
        calls.push_back("CanDrop");
        lastPoint = point;
        lastDefinition = definition;
        return accept;
    }
    // Sets the feedback flag that DragLeave clears; the tests read it to see whether a target is
    // still showing hover feedback.
    void DragOver(const QPoint& point, CVlmFieldDef*) override
    {
        calls.push_back("DragOver");
        lastPoint = point;
        feedback = true;
    }
    void DragLeave() override
    {
        calls.push_back("DragLeave");
        feedback = false;
    }
    // Always accepts, and keeps each dropped definition in `drops`, so the tests can count drops
    // apart from the call log.
    bool Drop(const QPoint& point, CVlmFieldDef* definition) override
    {
        calls.push_back("Drop");
        drops.push_back(definition);
        lastPoint = point;
        return true;
    }
    // The target is its own window; the last test shows that once this widget is hidden,
    // FindDropTarget no longer returns it.
    QWidget* GetDropWindow() override { return this; }

    // How many times the named call appears in the log; zero if it never happened.
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    bool accept;
    bool feedback = false;
    std::vector<std::string> calls;
    std::vector<CVlmFieldDef*> drops;
    QPoint lastPoint;
    CVlmFieldDef* lastDefinition = nullptr;
};

// The tree beside a target that accepts and one that refuses, in an active window.
class MetadataDragTest : public testing::Test {
protected:
    // The order matters: layers are marked present before OnInitialUpdate because the tree only
    // builds items for present layers, and the view is added to the document so that
    // UpdateAllViews reaches it.
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        view = new CVlmViewMetadata(project.document.get(), nullptr, &window);
        accepting = new CFakeTarget(true, &window);
        refusing = new CFakeTarget(false, &window);
        layout->addWidget(view);
        layout->addWidget(accepting);
        layout->addWidget(refusing);
        window.resize(600, 300);
        for (const auto& layer : project.Model().m_layers)
            layer->m_present = true;
        view->OnInitialUpdate();
        view->AddDropTarget(accepting);
        view->AddDropTarget(refusing);
        // The duplicate is ignored, which is why the first test expects two targets.
        view->AddDropTarget(accepting); // once only
        project.document->AddView(view);
        // The window must be shown and active, because deactivating the window ends a drag.
        ASSERT_TRUE(testsupport::ShowActive(window));
        view->setFocus();
        // Channel 4 of the input file is GPS_1, whose definitions feed `latitude` (first child)
        // and `enumDef` (last child).
        gps = view->ItemOfLayer(project.Layer(project.Input(), 4));
        ASSERT_NE(gps, nullptr);
        latitude = static_cast<CVlmFieldDef*>(CVlmViewMetadata::ItemObject(gps->child(0)));
        enumDef = static_cast<CVlmFieldDef*>(CVlmViewMetadata::ItemObject(gps->child(gps->childCount() - 1)));
    }

    // Detaches the view while it still exists: `window` is declared after `project`, so it is
    // destroyed first and deletes the view before the document goes.
    void TearDown() override { project.document->RemoveView(view); }

    // A point in the widget's own coordinates, given in global coordinates; the drag works with
    // global points.
    static QPoint Inside(QWidget* widget, int x = 30, int y = 40) { return widget->mapToGlobal(QPoint(x, y)); }
    // Compares images, not cursor objects; false when no override cursor is set, as after a drag
    // has ended.
    bool CursorIs(bool accept) const
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr &&
               cursor->pixmap().toImage() == MetadataDragCursor(accept).pixmap().toImage();
    }
    // A mouse event as the grab delivers it to the tree's viewport.
    void SendMouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The event goes straight to the viewport in its local coordinates, as a mouse grab would
        // deliver it, without moving the real pointer.
        QWidget* viewport = view->viewport();
        QMouseEvent event(type, viewport->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    // Declared before `window` so that the document outlives the view living in the window.
    CMetadataProject project;
    QWidget window;
    CVlmViewMetadata* view = nullptr;
    CFakeTarget* accepting = nullptr;
    CFakeTarget* refusing = nullptr;
    QTreeWidgetItem* gps = nullptr;
    CVlmFieldDef* latitude = nullptr;
    CVlmFieldDef* enumDef = nullptr;
};

} // namespace

TEST_F(MetadataDragTest, TargetsAreFoundUnderThePointerAndAskedBeforeFeedbackAndDrops)
{
    CVlmMetadataDrag& drag = view->GetDrag();
    // Three registrations, two distinct targets.
    EXPECT_EQ(drag.GetDropTargets().size(), 2u);
    // Layers cannot be dragged; definitions can, once at a time.
    EXPECT_FALSE(view->BeginDrag(gps));
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_TRUE(view->BeginDrag(gps->child(0)));
    // A second BeginDrag during a drag is refused and keeps the first definition.
    EXPECT_FALSE(view->BeginDrag(gps->child(1)));
    EXPECT_EQ(drag.GetDragged(), latitude);
    EXPECT_EQ(QWidget::mouseGrabber(), view->viewport());
    // Before any move, the cursor is the refusing one.
    EXPECT_TRUE(CursorIs(false));

    // Over the refusing target: asked, no feedback, cursor 761.
    drag.Move(Inside(refusing));
    // Called directly on the controller; the refusing target is only asked and gets no DragOver,
    // and its point comes back in its own coordinates as (30, 40).
    EXPECT_EQ(refusing->calls, (std::vector<std::string>{"CanDrop"}));
    EXPECT_EQ(refusing->lastPoint, QPoint(30, 40));
    EXPECT_EQ(drag.GetCursor(), E_cursor::Refuse);
    EXPECT_EQ(drag.GetHovered(), nullptr);

    // Over the accepting one: feedback with client points, cursor 760.
    SendMouse(QEvent::MouseMove, Inside(accepting, 50, 60), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(accepting->calls, (std::vector<std::string>{"CanDrop", "DragOver"}));
    EXPECT_EQ(accepting->lastPoint, QPoint(50, 60));
    EXPECT_EQ(accepting->lastDefinition, latitude);
    EXPECT_EQ(drag.GetHovered(), accepting);
    EXPECT_TRUE(CursorIs(true));

    // Off it: the feedback goes.
    SendMouse(QEvent::MouseMove, Inside(view), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(accepting->calls.back(), "DragLeave");
    EXPECT_FALSE(accepting->feedback);
    EXPECT_EQ(drag.GetHovered(), nullptr);
    EXPECT_TRUE(CursorIs(false));

    // Released over the refusing target: nothing dropped.
    SendMouse(QEvent::MouseMove, Inside(refusing), Qt::NoButton, Qt::LeftButton);
    // Releasing ends the drag, releases the grab and restores the cursor, whether or not anything
    // was dropped.
    SendMouse(QEvent::MouseButtonRelease, Inside(refusing), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(refusing->Count("Drop"), 0);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Released over the accepting target: one drop, the feedback removed first.
    ASSERT_TRUE(view->BeginDrag(gps->child(gps->childCount() - 1)));
    SendMouse(QEvent::MouseMove, Inside(accepting), Qt::NoButton, Qt::LeftButton);
    accepting->calls.clear();
    SendMouse(QEvent::MouseButtonRelease, Inside(accepting, 5, 6), Qt::LeftButton, Qt::NoButton);
    // On release, the hover feedback is removed first, then the target is asked again at the
    // release point (5, 6) rather than the last move point, and only then is the drop made.
    EXPECT_EQ(accepting->calls, (std::vector<std::string>{"DragLeave", "CanDrop", "Drop"}));
    EXPECT_EQ(accepting->drops, (std::vector<CVlmFieldDef*>{enumDef}));
    EXPECT_EQ(accepting->lastPoint, QPoint(5, 6));

    // Released outside every target: nothing.
    ASSERT_TRUE(view->BeginDrag(gps->child(0)));
    // (-50, -50) relative to the window lies outside it and so outside every target.
    drag.Release(window.mapToGlobal(QPoint(-50, -50)));
    EXPECT_EQ(accepting->drops.size(), 1u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MetadataDragTest, EscapeFocusLossAndARebuildEndTheDragWithoutADrop)
{
    CVlmMetadataDrag& drag = view->GetDrag();
    ASSERT_TRUE(view->BeginDrag(gps->child(0)));
    SendMouse(QEvent::MouseMove, Inside(accepting), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(accepting->feedback);
    // Escape reaches the tree's key handler, which cancels the drag and clears the target's
    // feedback.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_FALSE(accepting->feedback);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // After the cancel, a late release drops nothing.
    SendMouse(QEvent::MouseButtonRelease, Inside(accepting), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(accepting->Count("Drop"), 0);

    // The grab is lost with the focus.
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->show();
    ASSERT_TRUE(view->BeginDrag(gps->child(0)));
    SendMouse(QEvent::MouseMove, Inside(accepting), Qt::NoButton, Qt::LeftButton);
    elsewhere->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_FALSE(accepting->feedback);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The tree rebuilt under a drag: the definitions may be gone.
    view->setFocus();
    ASSERT_TRUE(view->BeginDrag(gps->child(0)));
    // An update with hint 0 and no object rebuilds the tree, and the drag must end because its
    // items may be gone.
    project.document->UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // So is a file removed under a drag of one of its definitions.
    gps = view->ItemOfLayer(project.Layer(project.External(0), 4));
    ASSERT_TRUE(view->BeginDrag(gps->child(0)));
    // Hint 2 with that file ends the drag of one of its definitions.
    project.document->UpdateAllViews(nullptr, 2, project.External(0));
    EXPECT_FALSE(drag.IsDragging());
}

TEST_F(MetadataDragTest, TheTreeStartsADragFromAMoveOnADefinitionOnly)
{
    // Scrolls the item into view and presses at the centre of its row; returns the global point
    // for the moves that follow.
    auto press = [this](QTreeWidgetItem* item) {
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return view->viewport()->mapToGlobal(at);
    };
    // A layer item: the press and move select, nothing more.
    QPoint start = press(gps);
    SendMouse(QEvent::MouseMove, start + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(view->GetDrag().IsDragging());
    SendMouse(QEvent::MouseButtonRelease, start + QPoint(0, 30), Qt::LeftButton, Qt::NoButton);

    // Expanding the layer, then processing events, gives the child row a rect that can be pressed.
    gps->setExpanded(true);
    QApplication::processEvents();
    start = press(gps->child(0));
    SendMouse(QEvent::MouseMove, start + QPoint(1, 1), Qt::NoButton, Qt::LeftButton); // under the threshold
    EXPECT_FALSE(view->GetDrag().IsDragging());
    // This move passes the threshold: the drag starts, and the same move already hovers the
    // target, so DragOver is called exactly once.
    SendMouse(QEvent::MouseMove, Inside(accepting), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(view->GetDrag().IsDragging());
    EXPECT_EQ(view->GetDrag().GetDragged(), latitude);
    EXPECT_EQ(accepting->Count("DragOver"), 1);
    SendMouse(QEvent::MouseButtonRelease, Inside(accepting), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(accepting->drops, (std::vector<CVlmFieldDef*>{latitude}));
}

TEST(MetadataDrag, OnlyDefinitionsStartADragAndAGoneTargetIsForgotten)
{
    CVlmMetadataDrag drag;
    Metier_Velmar_DataModel::CVlmDataLayer layer("GPS_1", "", nullptr, 4);
    CVlmFieldDef plain(&layer, "Plain", "", 1);
    // Without the view: null, a layer and a plain field definition are all refused; only measure
    // and enum definitions start a drag.
    EXPECT_FALSE(drag.Begin(nullptr));
    EXPECT_FALSE(drag.Begin(&layer));
    EXPECT_FALSE(drag.Begin(&plain));
    auto* measure = layer.AddMeasureDef("Latitude", "", 1, 1);
    EXPECT_TRUE(drag.Begin(measure));
    // Cancel is needed because Begin refuses while a drag is under way.
    drag.Cancel();
    EXPECT_TRUE(drag.Begin(layer.AddEnumDef("Mode", "", 0)));

    CFakeTarget target(true);
    target.resize(100, 100);
    target.show();
    drag.AddDropTarget(&target);
    drag.Move(target.mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(drag.GetHovered(), &target);
    // Removing the hovered target clears the hover, so the later release finds no target and drops
    // nothing.
    drag.RemoveDropTarget(&target);
    EXPECT_EQ(drag.GetHovered(), nullptr);
    drag.Release(target.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(target.drops.empty());
    // A hidden window takes nothing.
    drag.AddDropTarget(&target);
    // Registered again, but a hidden window is never found under the pointer.
    target.hide();
    EXPECT_EQ(drag.FindDropTarget(target.mapToGlobal(QPoint(10, 10))), nullptr);
}
