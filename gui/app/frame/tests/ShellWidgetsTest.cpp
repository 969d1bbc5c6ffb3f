/*
 * Tests for the Qt side of the shell. They cover the dispatcher that hands posted calls to the
 * user-interface thread, and the services object that shows message boxes, runs dialogs by
 * resource id, opens links and nests wait cursors. They also cover the splash window's lifetime
 * and the about box's fields. Each OnModal handler is set up before the call that shows its box or
 * dialog, and the handler's checks, clicks and keys decide the answer that call returns.
 */
#include "common/console/VersionInfo.h"
#include "gui/app/dialogs/model/DataFileChannelChooserArguments.h"
#include "gui/app/dialogs/model/DataFileChooserArguments.h"
#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"
#include "gui/app/frame/AboutDlg.h"
#include "gui/app/frame/QtUiDispatcher.h"
#include "gui/app/frame/QtUiServices.h"
#include "gui/app/frame/SplashWnd.h"
#include "gui/app/frame/tests/OnModal.h"
#include "gui/grid/model/HGColorDialog.h"
#include "platform/VersionBlock.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Application_Velmar;
using namespace Outils_Application;

using apptest::OnModal;

// One worker posts 100 calls. The test checks that none of them runs before the event loop does,
// that all of them run in posting order, and that every one runs on the test's own thread.
TEST(QtUiDispatcherTest, CallsFromManyThreadsRunOnTheUserInterfaceThreadInPostingOrder)
{
    CQtUiDispatcher dispatcher;
    std::vector<int> seen;
    // Atomic because the posted calls write this flag, and they could in principle run on a thread
    // other than the one that reads it at the end.
    std::atomic<bool> offThread{false};
    // Taken before the worker starts, so it is the id of the thread that drives the event loop.
    const auto uiThread = std::this_thread::get_id();
    std::thread worker([&]() {
        for (int i = 0; i < 100; ++i)
            dispatcher.Post([&, i]() {
                if (std::this_thread::get_id() != uiThread)
                    offThread = true;
                seen.push_back(i);
            });
    });
    // Joining first means all 100 posts are queued before the checks, and no event has been
    // processed yet, so the vector must still be empty.
    worker.join();
    EXPECT_TRUE(seen.empty()); // nothing runs before the event loop does
    // QTRY_COMPARE keeps processing events until the size reaches 100 or it times out, and that
    // processing is what delivers the posted calls.
    QTRY_COMPARE(seen.size(), std::size_t(100));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[std::size_t(i)], i);
    EXPECT_FALSE(offThread);
}

// A call still queued when its dispatcher is destroyed is dropped rather than run later.
TEST(QtUiDispatcherTest, CallsQueuedWhenTheDispatcherGoesDoNotRun)
{
    bool ran = false;
    {
        CQtUiDispatcher dispatcher;
        dispatcher.Post([&]() { ran = true; });
    }
    // This would deliver anything left in the queue, so `ran` staying false shows the call died
    // with the dispatcher.
    QApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtUiServicesTest, MessageBoxesAnswerWithTheButtonPressed)
{
    CQtUiServices qtServices;
    UiServices& services = qtServices;
    OnModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("You must stop the simulation before exit."));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(services.ShowMessage(900, MessageIcon::Warning, MessageButtons::Ok), MessageAnswer::Ok);

    OnModal<QMessageBox>([](QMessageBox* box) {
        // Message arguments are appended to the text after a blank line.
        EXPECT_EQ(box->text(), QStringLiteral("Failed to load file\n\n/data/in.velin"));
        // Escape on a Yes/No box comes back as No.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(services.ShowMessage(904, MessageIcon::Warning, MessageButtons::YesNo, {"/data/in.velin"}),
              MessageAnswer::No);

    // On a Yes/No/Cancel box, Escape gives Cancel.
    OnModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(services.ShowMessage(905, MessageIcon::Question, MessageButtons::YesNoCancel), MessageAnswer::Cancel);

    OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(services.ShowMessage(905, MessageIcon::Question, MessageButtons::YesNoCancel), MessageAnswer::Yes);
}

TEST(QtUiServicesTest, DialogsByResourceId)
{
    CQtUiServices services;
    // 10: the grid's colour dialog.
    Outils_Controles_HierarchicalGrid::CHGColorDialogArguments colour;
    // Colours are stored as 0x00BBGGRR, so 0x0000FF is shown as QColor(255,0,0). Choosing
    // QColor(0,0,255) comes back as 0xFF0000.
    colour.color = 0x0000FF; // red as 0x00BBGGRR
    OnModal<QColorDialog>([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
        dialog->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    EXPECT_TRUE(services.RunDialog(Outils_Controles_HierarchicalGrid::kColorDialogId, colour));
    EXPECT_EQ(colour.color, 0xFF0000u);

    // 650: the rough misalignment chooser.
    Dialogue_Velmar::CRoughMisalignmentChooserArguments rough;
    OnModal<QDialog>([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Define rough misalignment"));
        dialog->reject();
    });
    // A rejected dialog makes RunDialog return false.
    EXPECT_FALSE(services.RunDialog(Dialogue_Velmar::IDD_ROUGH_MISALIGNMENT, rough));

    // 500 and 503: the data-file choosers.
    Dialogue_Velmar::CDataFileChannelChooserArguments channel;
    OnModal<QDialog>([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a data file channel"));
        dialog->reject();
    });
    EXPECT_FALSE(services.RunDialog(Dialogue_Velmar::IDD_DATA_FILE_CHANNEL_CHOOSER, channel));
    Dialogue_Velmar::CDataFileChooserArguments file;
    OnModal<QDialog>([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a data file"));
        dialog->reject();
    });
    EXPECT_FALSE(services.RunDialog(Dialogue_Velmar::IDD_DATA_FILE_CHOOSER, file));

    // A dialog of a later version: said so, and Cancel.
    OnModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("The settings dialog is not available in this version of the program."));
        box->accept();
    });
    DialogArguments none;
    // An id with no runner shows this notice and returns false.
    EXPECT_FALSE(services.RunDialog(560, none));

    // A registered runner replaces it.
    services.RegisterDialog(560, [](QWidget*, DialogArguments&) { return true; });
    EXPECT_TRUE(services.RunDialog(560, none));
}

TEST(QtUiServicesTest, LinksAndFilesOpenThroughTheDesktop)
{
    CQtUiServices services;
    std::vector<QUrl> opened;
    bool answer = false;
    // The injected opener keeps the test away from the desktop, and its return value is what
    // OpenUrl returns.
    services.SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return answer;
    });
    EXPECT_FALSE(services.OpenUrl("mailto:someone@example.com?subject=a%20b"));
    answer = true;
    // A plain path becomes a local-file URL, with its space kept. The mailto string keeps its
    // scheme and its percent-encoding unchanged.
    EXPECT_TRUE(services.OpenUrl("/opt/marvo/User Guide.pdf"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("mailto:someone@example.com?subject=a%20b"));
    EXPECT_TRUE(opened[1].isLocalFile());
    EXPECT_EQ(opened[1].toLocalFile(), QStringLiteral("/opt/marvo/User Guide.pdf"));
}

// Two nested guards show the wait cursor. Once both end, no override cursor is left stacked.
TEST(QtUiServicesTest, WaitCursorsNest)
{
    CQtUiServices services;
    {
        CWaitCursor outer(services);
        CWaitCursor inner(services);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SplashTest, ShownOnceAndGoneAboutASecondAfterAClick)
{
    // A second ShowSplash returns the window already shown instead of making another.
    CSplashWnd* first = ShowSplash(QStringLiteral("Version 1.0.0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShowSplash(QStringLiteral("Version 1.0.0")), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Welcome"));
    // The magenta corners are cut out of the window.
    EXPECT_FALSE(first->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(first->mask().contains(QPoint(first->width() / 2, first->height() / 2)));
    testsupport::SaveScreenshot(*first, "splash");

    QElapsedTimer clock;
    clock.start();
    // A click at the centre starts the close. The splash is still up 300 ms later, and it is gone
    // between 900 and 2500 ms after the click.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    QTest::qWait(300);
    EXPECT_EQ(CurrentSplash(), first); // still up
    QTRY_COMPARE_WITH_TIMEOUT(CurrentSplash(), static_cast<CSplashWnd*>(nullptr), 3000);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LE(clock.elapsed(), 2500);
}

TEST(SplashTest, HiddenByTheApplicationBringingTheMainWindowForward)
{
    QWidget mainWindow;
    mainWindow.show();
    CSplashWnd* splash = ShowSplash(QStringLiteral("Version 1.0.0"));
    // Hiding with the main window removes the current splash within two seconds.
    HideSplash(&mainWindow, 100);
    QTRY_COMPARE_WITH_TIMEOUT(CurrentSplash(), static_cast<CSplashWnd*>(nullptr), 2000);
    (void)splash;
    // Once the first splash is gone, ShowSplash makes a fresh one, and HideSplash with a null
    // window also removes it.
    HideSplash(&mainWindow, 100); // none left: nothing happens
    EXPECT_NE(ShowSplash(QStringLiteral("again")), nullptr); // a new one after the first is gone
    HideSplash(nullptr, 0);
    QTRY_COMPARE(CurrentSplash(), static_cast<CSplashWnd*>(nullptr));
}

TEST(AboutDlgTest, VersionBlockShownAndOptionalFieldsEmpty)
{
    platform::VersionBlock block;
    block.fileDescription = "MarvoINS";
    block.fileVersion = "1.0.0.0";
    block.productVersion = "1.0.0";
    block.legalCopyright = "Copyright (C) the developers";
    block.productName = "Marvo INS";
    Application::CVersionInfo version;
    // Build number and release date left unset in the block come out as empty fields, and the
    // edits are read-only.
    version.Assign(block, "/opt/marvo/MarvoINS");
    CAboutDlg about(version);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(about.ProductNameEdit()->text(), QStringLiteral("Marvo INS"));
    EXPECT_EQ(about.ProductVersionEdit()->text(), QStringLiteral("1.0.0"));
    EXPECT_EQ(about.LegalNoticeEdit()->text(), QStringLiteral("Copyright (C) the developers"));
    EXPECT_TRUE(about.BuildNumberEdit()->text().isEmpty());
    EXPECT_TRUE(about.ReleaseDateEdit()->text().isEmpty());
    EXPECT_TRUE(about.ProductNameEdit()->isReadOnly());

    // Once set in the block and assigned again, they are shown as given.
    block.buildNumber = "4711";
    block.buildReleaseDate = "2024-05-02";
    version.Assign(block, "/opt/marvo/MarvoINS");
    CAboutDlg full(version);
    EXPECT_EQ(full.BuildNumberEdit()->text(), QStringLiteral("4711"));
    EXPECT_EQ(full.ReleaseDateEdit()->text(), QStringLiteral("2024-05-02"));
    full.show();
    testsupport::SaveScreenshot(full, "about-box");
}
