#include "app/THeadlessRun.h"

#include "app/uDM.h"
#include "platform/MessageBoxes.h"

#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>

int THeadlessRun::Run(const Body& body) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    MessageBoxes::SetHandler([&err](const BoxRequest& box) {
        err << box.title << ": " << box.text << Qt::endl;
        return box.buttons == BoxButtons::Ok;
    });
    const auto restore = qScopeGuard([] { MessageBoxes::SetHandler({}); });
    Tdm dataModule;
    return dataModule.DataModuleCreate() ? body(out, err) : 1;
}
