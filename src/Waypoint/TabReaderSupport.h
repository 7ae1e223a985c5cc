// Pieces shared by the airport and waypoint table readers.
#pragma once

#include "Waypoint/SimpleGeoDB.h"

#include <memory>
#include <string>

namespace tabreader {

// A database under construction: on an exception the objects already added are
// destroyed with it, so nothing half-read leaks out.
class PendingDB {
  public:
    PendingDB() : db(new SimpleGeoDB) {}
    ~PendingDB();
    PendingDB(const PendingDB&) = delete;
    PendingDB& operator=(const PendingDB&) = delete;

    SimpleGeoDB& get() { return *db; }
    SimpleGeoDB* release() { return db.release(); }

  private:
    std::unique_ptr<SimpleGeoDB> db;
};

// One diagnostic line on the error stream: message + " at line " + number.
void reportLine(const char* message, int lineNumber);

}  // namespace tabreader
