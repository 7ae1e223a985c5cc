// Handler for uncaught exceptions, installed first thing in main with
// std::set_terminate. It names the exception on the standard streams, shows an
// alert through the shared UIProvider for standard and Exception-family
// exceptions, and aborts the process.
#pragma once

[[noreturn]] void my_verbose_terminate_handler();
