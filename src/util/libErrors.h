#pragma once

#include <QString>

#include <exception>

namespace tl {

// Errors that operations raise to their caller; the message is user-facing text.
class TError : public std::exception
{
public:
    explicit TError(QString message) : sMessage(std::move(message)), sUtf8(sMessage.toUtf8()) {}
    const QString &message() const noexcept { return sMessage; }
    const char *what() const noexcept override { return sUtf8.constData(); }

private:
    QString sMessage;
    QByteArray sUtf8;
};

// A named embedded resource (a code-page table, for instance) does not exist.
class TResourceNotFound : public TError
{
public:
    using TError::TError;
};

// A file could not be read or written.
class TFileError : public TError
{
public:
    using TError::TError;
};

} // namespace tl
