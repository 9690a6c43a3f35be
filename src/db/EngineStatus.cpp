/*
 * Collects a status vector's messages: fb_interpret writes one per call and moves the cursor on,
 * returning 0 at the end.
 */
#include "db/EngineStatus.h"

QString EngineStatus::Text(const ISC_STATUS* status) {
    QString text;
    char buffer[512];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        text +=
            (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromLocal8Bit(buffer);
    }
    return text;
}
