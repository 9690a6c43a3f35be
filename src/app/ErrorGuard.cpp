/*
 * Turns exceptions into messages, exit codes or an error box. The two functions for the current
 * exception rethrow it to sort it by type, so they may be called only while a catch block is
 * handling one: a bare throw with no exception in flight terminates the program.
 */
#include "app/ErrorGuard.h"

#include "db/ServerDatabase.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/MessageBoxes.h"

#include <exception>

const QString& ErrorGuard::ApplicationTitle() {
    static const QString title = QStringLiteral("Leitor de Ensaios Quenara");
    return title;
}

QString ErrorGuard::CurrentExceptionMessage() {
    try {
        throw;
    } catch (const AppError& error) {
        // AppError supplies its own message text, so it does not go through the local 8-bit
        // conversion below.
        return error.Message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

int ErrorGuard::CurrentExceptionExitCode() {
    try {
        throw;
    } catch (const ServerUnreachable&) {
        return kServerUnreachable;
    } catch (const ConnectionLost&) {
        return kServerUnreachable;
    } catch (...) {
        return 1;
    }
}

bool ErrorGuard::Run(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        ShowError(CurrentExceptionMessage());
        return false;
    }
}

void ErrorGuard::ShowError(const QString& message) {
    MessageBoxes::Show({ApplicationTitle(), message, BoxIcon::Critical, BoxButtons::Ok});
}
