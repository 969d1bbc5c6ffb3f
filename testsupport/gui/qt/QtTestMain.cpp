#include "testsupport/gui/qt/QtTestMain.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform reports every window feature it lacks; those lines say nothing
// about the code under test.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith("This plugin does not support") || message.startsWith("QStandardPaths:"))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

int RunQtTests(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(QuietMessages);
    QApplication application(argc, argv);
    // One font everywhere, so that sizes and screenshots do not depend on the desktop.
    application.setFont(QFont("DejaVu Sans", 9));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

bool ShowActive(QWidget& widget)
{
    widget.show();
    widget.activateWindow();
    QApplication::setActiveWindow(widget.window());
    return QTest::qWaitForWindowActive(&widget);
}

std::string SaveScreenshot(QWidget& widget, const std::string& name)
{
    const char* folder = std::getenv("INERTIAL_SCREENSHOTS_DIR");
    if (!folder || !*folder)
        return {};
    QDir().mkpath(QString::fromLocal8Bit(folder));
    const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromStdString(name) + ".png");
    QApplication::processEvents();
    if (!widget.grab().save(path, "PNG"))
        return {};
    return path.toStdString();
}

} // namespace testsupport
