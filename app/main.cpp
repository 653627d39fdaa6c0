#include "app/Startup.h"
#include "platform/host/qt/QtHost.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    TQtHost host(argc, argv);
    // Before the window exists: desktops match it to the entry of this name.
    QGuiApplication::setDesktopFileName(PICOLAM_APP_ID);
    return RunPicolam();
}
