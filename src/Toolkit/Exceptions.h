// The exception family shared by the whole program. Thrown by value, caught by
// reference; the message is the only payload. Deliberately not derived from
// std::exception: callers catch Exception& for our own failures.
#pragma once

#include <string>

class Exception {
  public:
    Exception() = default;
    explicit Exception(const std::string& message) : desc(message) {}
    virtual ~Exception() = default;

    std::string what() const { return desc; }

  protected:
    std::string desc;
};

// Malformed text or file content.
class BadDataException : public Exception {
  public:
    BadDataException() = default;
    explicit BadDataException(const std::string& message) : Exception(message) {}
};

// A bad argument, such as a duplicate name.
class IllegalArgumentException : public Exception {
  public:
    IllegalArgumentException() = default;
    explicit IllegalArgumentException(const std::string& message) : Exception(message) {}
};

// A call in the wrong state, such as reading a settings file that has no name.
class IllegalStateException : public Exception {
  public:
    IllegalStateException() = default;
    explicit IllegalStateException(const std::string& message) : Exception(message) {}
};

// A failure of the file system or of a device.
class IOException : public Exception {
  public:
    IOException() = default;
    explicit IOException(const std::string& message) : Exception(message) {}
};
