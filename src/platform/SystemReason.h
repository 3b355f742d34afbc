#pragma once
// The system's reason for a failed file operation, as the program shows it beside its own
// Turkish text. The C library and Qt word it in the system's language, which is English under
// the C locale (Debian's default): the common reasons are worded here in Turkish whatever the
// locale, and any other keeps the system's own text.

#include <QString>
#include <system_error>

class QFileDevice;

namespace SystemReason {

// The reason for the C library's error number (errno).
QString text(int error);

// The reason a file's last operation failed. Qt words it from the error number it hit, which
// it does not keep; the text it made is matched against the system's text of each common
// reason, so a reason of Qt's own ("Partial write. Partition full?") stays as Qt gave it.
QString of(const QFileDevice &file);

// The reason of a standard library error (std::filesystem).
QString of(const std::error_code &error);

} // namespace SystemReason
