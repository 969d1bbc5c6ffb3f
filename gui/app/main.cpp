#include "gui/app/frame/ProjectMainFrame.h"
#include "gui/app/frame/QtUiDispatcher.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Application_Velmar::CQtUiDispatcher dispatcher;
    Application_Velmar::CVlmProjectMainFrame frame(dispatcher);
    frame.ApplyAppearance(1);
    frame.show();
    return application.exec();
}
