// The demo terrain and flight, generated once per test program (both are deterministic
// and take a few seconds to make).
#pragma once

#include "DemoFlight.h"
#include "DemoTerrain.h"

namespace demotest {

inline const demo::DemoTerrain& terrain() {
    static const demo::DemoTerrain t;
    return t;
}

inline const demo::DemoFlight& flight() {
    static const demo::DemoFlight f(terrain());
    return f;
}

}  // namespace demotest
