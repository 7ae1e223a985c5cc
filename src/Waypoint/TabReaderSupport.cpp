#include "Waypoint/TabReaderSupport.h"

#include <iostream>

namespace tabreader {

PendingDB::~PendingDB() {
    if (!db) return;
    for (Positionable* p : db->getAllPoints()) delete p;
}

void reportLine(const char* message, int lineNumber) { std::cerr << message << " at line " << lineNumber << std::endl; }

}  // namespace tabreader
