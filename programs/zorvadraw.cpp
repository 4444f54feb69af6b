// The drawing program: the application object and the framework's entry.

#include "app/CZorvaApp.h"
#include "generators/generators_install.h"
#include "paths/paths_install.h"
#include "platform/core/heap_settings.h"
#include "process/path_dialogs_install.h"
#include "process/process_install.h"
#include "view/CZorvaView.h"

int main(int argc, char** argv)
{
    KeepFreedMemory();
    CloseOnTerminationSignals();
    // The dialogs are registered before the message loop starts, so the first menu command already
    // finds them.
    InstallProcessDialogs();
    InstallGenerators();
    InstallPaths();
    InstallPathDialogs();
    // AfxWinMain takes no application argument; the framework finds this object itself, so it must
    // exist first.
    CZorvaApp app(RUNTIME_CLASS(CZorvaView));
    return AfxWinMain(argc, argv);
}
