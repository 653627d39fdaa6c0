#include "app/Startup.h"
#include "platform/graphics/TextEngine.h"
#include "platform/host/qt/QtHost.h"

#include <thread>

int main(int argc, char** argv) {
    // Fontconfig reads its configuration and font caches about as long as Qt takes to reach
    // the window system, and the first frame needs both: they run side by side. The window's
    // first use of a font waits for the fonts' set-up if it is not done yet.
    std::jthread fonts(PrepareTextEngine);
    TQtHost host(argc, argv);
    return RunPicolam();
}
