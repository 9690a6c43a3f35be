#pragma once

#include <QString>

#include <functional>

// The general error handling: an error that no handler caught ends the current user action with
// a stop box titled with the application's title, and the program goes on.
class ErrorGuard {
public:
    static const QString& ApplicationTitle();

    // Runs the action; a failure is shown and swallowed. Returns false when it failed.
    static bool Run(const std::function<void()>& action);

    // Shows the stop box of an error that nobody handled.
    static void ShowError(const QString& message);

    // Converts the exception in flight (inside a catch block) to its message.
    static QString CurrentExceptionMessage();
    // The exit code of a command that ends with the exception in flight: kServerUnreachable when
    // the database server does not answer or dropped the connection, 1 for any other failure.
    static int CurrentExceptionExitCode();

    static constexpr int kServerUnreachable = 4;
};
