#pragma once

#include <QString>

#include <exception>
#include <string>

// The one kind of failure of the program: an exception that carries the message a user sees.
// Database errors carry the database's own message.
class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A statement or connection rejected by a database.
class DatabaseError : public AppError {
public:
    using AppError::AppError;
};
