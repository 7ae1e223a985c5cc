#include "World/SymbolIconSource.h"

namespace {
const SymbolIconSource* installed = nullptr;
}

const SymbolIconSource* SymbolIconSource::shared() { return installed; }

void SymbolIconSource::setShared(const SymbolIconSource* s) { installed = s; }
