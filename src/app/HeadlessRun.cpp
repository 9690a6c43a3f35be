/*
 * Runs a command body with message boxes redirected to standard error for as long as the data
 * module lives.
 */
#include "app/HeadlessRun.h"

#include "app/ProgramConnections.h"
#include "platform/MessageBoxes.h"

#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>

int HeadlessRun::Run(const Body& body) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    MessageBoxes::SetHandler([&err](const BoxRequest& box) {
        err << box.title << ": " << box.text << Qt::endl;
        return box.buttons == BoxButtons::Ok;
    });
    // Destruction runs in reverse order: the data module goes first, with the handler still in
    // place, and the handler, which refers to err, is removed before err is gone.
    const auto restore = qScopeGuard([] { MessageBoxes::SetHandler({}); });
    ProgramConnections dataModule;
    return dataModule.DataModuleCreate() ? body(out, err) : 1;
}
