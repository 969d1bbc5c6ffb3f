#include "gui/app/frame/VlmApp.h"
#include "platform/QuitSignal.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ELVOR"));
    QApplication::setApplicationName(QStringLiteral("MarvoINS"));
    Application_Velmar::UseProgramNumericLocale();

    Application_Velmar::CVlmApp app;
    // SIGTERM and SIGHUP (a session's end) end the program as File > Exit does, so that the files
    // it made for its runs go; the handler only writes to a pipe this loop watches.
    platform::CatchQuitSignals({SIGTERM, SIGHUP});
    std::unique_ptr<QSocketNotifier> quit;
    if (platform::QuitSignalDescriptor() >= 0) {
        quit = std::make_unique<QSocketNotifier>(platform::QuitSignalDescriptor(), QSocketNotifier::Read);
        QObject::connect(quit.get(), &QSocketNotifier::activated, [&app, &quit] {
            quit->setEnabled(false);
            app.OnQuitSignal();
        });
    }
    std::vector<std::string> arguments;
    const QStringList qtArguments = QApplication::arguments(); // Qt's own options removed
    for (qsizetype i = 1; i < qtArguments.size(); ++i)
        arguments.push_back(qtArguments[i].toStdString());
    if (!app.InitInstance(arguments))
        return app.ExitInstance(1);
    return app.ExitInstance(application.exec());
}
