/*
 * Names the application, then inside StartUp::Run prepares, loads the main window, shows it
 * maximized and runs the event loop.
 */
#include "platform/StartUp.h"
#include "register/AnaFormfrm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MALVORAN"));
    return StartUp::Run([&app] {
        StartUp::Prepare();
        AnaFormfrm window;
        // A failed load ends the run with exit code 0, without showing the window.
        if (!window.load())
            return 0;
        window.showMaximized();
        return app.exec();
    });
}
