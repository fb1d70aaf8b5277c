/*
 * Registers the compiled-in shell resources once per process; the function-local static runs the
 * registration only on the first call.
 */
#include "Platform/Desktop/ShellResources.h"

#include <QtCore/qglobal.h>
#include <QDir>

static void registerShellResources() { Q_INIT_RESOURCE(shell); }

namespace brimlet {

void ShellResources::ensureLoaded() {
    static const bool loaded = [] {
        registerShellResources();
        return true;
    }();
    (void)loaded;
}

}  // namespace brimlet
