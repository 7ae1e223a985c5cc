// Namespace URIs of the GPX documents this program reads and writes.
#pragma once

namespace gpxns {

// The project's web site: the host part of the private namespace and the end of
// the creator text of written documents.
constexpr const char* WEB_SITE = "http://skyvell.org";

constexpr const char* GPX_1_1 = "http://www.topografix.com/GPX/1/1";
// Track texts this program keeps that GPX has no element for (pilot, glider type and id).
constexpr const char* PRIVATE = "http://skyvell.org/GPX/Private/Skyvell/1";
constexpr const char* PRIVATE_PREFIX = "svk";
constexpr const char* XML_SCHEMA_INSTANCE = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* XMLNS = "http://www.w3.org/2000/xmlns/";

}  // namespace gpxns
