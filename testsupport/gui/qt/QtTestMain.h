#pragma once

class QWidget;

#include <string>

namespace testsupport {

// The main of a widget test program: a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise), then every test.
int RunQtTests(int argc, char** argv);

// Shows widget in an active window, so that focus and keys reach it; false on timeout.
bool ShowActive(QWidget& widget);

// Saves widget's grab() as <name>.png in the folder INERTIAL_SCREENSHOTS_DIR names, when
// set; returns the path written, or an empty text.
std::string SaveScreenshot(QWidget& widget, const std::string& name);

} // namespace testsupport
