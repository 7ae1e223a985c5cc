// An input stream over a regular file opened with openRegularFile (Toolkit/RegularFile.h),
// for readers that would otherwise use std::ifstream and could block on a FIFO.
//
// A path that is not a regular file, or that cannot be opened, leaves the stream failed
// with error() telling why. A read error sets badbit, as with std::ifstream. Seeking
// (seekg, tellg) works as on a file.
#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

class RegularFileStream : public std::istream {
  public:
    explicit RegularFileStream(const std::string& path);
    ~RegularFileStream() override;
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    bool isOpen() const;
    // Why the file could not be opened, as whyNotRegularFile words it; "" when open.
    const std::string& error() const { return why; }

  private:
    class Buffer;
    std::unique_ptr<Buffer> buffer;
    std::string why;
};
