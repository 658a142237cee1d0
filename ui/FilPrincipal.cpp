#include "FilPrincipal.h"

#include <thread>

namespace {
// Static initialisation runs on the thread that starts the process.
const std::thread::id FilDuProcessus = std::this_thread::get_id();
} // namespace

bool EstFilPrincipal()
{
    return std::this_thread::get_id() == FilDuProcessus;
}
