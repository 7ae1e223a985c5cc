#include "SVClasses/TerminateHandler.h"

#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <string>
#include <typeinfo>

namespace {

std::string readableName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

void showAlert(const std::type_info& type, const std::string& text) {
    UIProvider::get().runAlertDialog("An unhandeld exception has occured: " + readableName(type.name()), text);
}

}  // namespace

void my_verbose_terminate_handler() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        std::fputs("terminate called without an active exception\n", stderr);
        std::abort();
    }
    std::printf("terminate called after throwing a `%s'\n", readableName(type->name()).c_str());
    std::fflush(stdout);
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "  what(): %s\n", e.what());
        showAlert(typeid(e), e.what());
    } catch (const Exception& e) {
        std::fprintf(stderr, "  what(): %s\n", e.what().c_str());
        showAlert(typeid(e), e.what());
    } catch (...) {
    }
    std::abort();
}
