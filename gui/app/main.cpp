#include "gui/app/frame/VlmApp.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ELVOR"));
    QApplication::setApplicationName(QStringLiteral("MarvoINS"));
    Application_Velmar::UseProgramNumericLocale();

    Application_Velmar::CVlmApp app;
    std::vector<std::string> arguments;
    const QStringList qtArguments = QApplication::arguments(); // Qt's own options removed
    for (qsizetype i = 1; i < qtArguments.size(); ++i)
        arguments.push_back(qtArguments[i].toStdString());
    if (!app.InitInstance(arguments))
        return app.ExitInstance(1);
    return app.ExitInstance(application.exec());
}
